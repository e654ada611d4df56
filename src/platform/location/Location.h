// The records of the location service: a fix, a compass heading, and the authorisation
// and error codes that its delegates see. Fixes are WGS-84 as the receiver gives them.
#pragma once

namespace pellox::location {

struct Location {
    double latitude = 0.0;   // degrees, north positive
    double longitude = 0.0;  // degrees, east positive
    double altitude = 0.0;   // metres above mean sea level
    // Radius of uncertainty in metres; negative: the position is not valid.
    double horizontalAccuracy = -1.0;
    // Metres; negative: the altitude is not known.
    double verticalAccuracy = -1.0;
    double course = -1.0;  // degrees clockwise from true north; negative: unknown
    double speed = -1.0;   // metres per second; negative: unknown
    double timestamp = 0.0;  // seconds since 1970, UTC
};

struct Heading {
    double magneticHeading = 0.0;  // degrees
    double trueHeading = -1.0;     // degrees; negative: not known
    double headingAccuracy = -1.0;
    double timestamp = 0.0;
};

// What the user allowed. A configured source counts as the user's consent.
namespace AuthorizationStatus {
inline constexpr int kNotDetermined = 0;
inline constexpr int kRestricted = 1;
inline constexpr int kDenied = 2;
inline constexpr int kAuthorized = 3;
}  // namespace AuthorizationStatus

namespace LocationError {
inline constexpr int kLocationUnknown = 0;  // no fix for now; updates go on
inline constexpr int kDenied = 1;
inline constexpr int kHeadingFailure = 3;
}  // namespace LocationError

// Sanity of a fix from outside: a valid position and every value finite and in range.
bool isPlausible(const Location& fix);

}  // namespace pellox::location
