/*
 * Builds NMEA sentences from plain numbers. The time and position are formatted once and shared by
 * the sentences of an epoch, and each body then gets its frame and checksum.
 */
#include "location/NmeaText.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace nmeatest {

// The checksum is the XOR of the characters between "$" and "*", as two hex digits: the body "A"
// gives "$A*41".
std::string sentence(const std::string& body) {
    unsigned check = 0;
    for (char c : body) check ^= static_cast<unsigned char>(c);
    char tail[16];  // room for any unsigned, though a checksum is one byte
    std::snprintf(tail, sizeof tail, "*%02X\r\n", check);
    return "$" + body + tail;
}

namespace {

// Degrees and minutes run together: 39.9 with two degree digits gives "3954.00000", 116.4 with
// three gives "11624.00000". The sign is dropped here, so the caller adds the hemisphere letter.
std::string dm(double value, int degreeDigits) {
    value = std::fabs(value);
    const int d = static_cast<int>(value);
    char text[32];
    std::snprintf(text, sizeof text, "%0*d%08.5f", degreeDigits, d, (value - d) * 60.0);
    return text;
}

}  // namespace

std::string epoch(const Epoch& e) {
    const std::time_t whole = static_cast<std::time_t>(std::floor(e.time));
    std::tm utc{};
    gmtime_r(&whole, &utc);
    char hms[48], dmy[48];  // room for any int the fields could hold
    // The fraction cut off by floor is added back to the seconds, so the default time gives
    // "080000.00".
    std::snprintf(hms, sizeof hms, "%02d%02d%05.2f", utc.tm_hour, utc.tm_min, utc.tm_sec + (e.time - whole));
    std::snprintf(dmy, sizeof dmy, "%02d%02d%02d", utc.tm_mday, utc.tm_mon + 1, utc.tm_year % 100);
    char body[256];
    if (!e.valid) {
        std::snprintf(body, sizeof body, "GPRMC,%s,V,,,,,,,%s,,,N", hms, dmy);
        std::string out = sentence(body);
        std::snprintf(body, sizeof body, "GPGGA,%s,,,,,0,00,99.9,,M,,M,,", hms);
        return out + sentence(body);
    }
    const std::string lat = dm(e.lat, 2) + (e.lat >= 0 ? ",N" : ",S");
    const std::string lon = dm(e.lon, 3) + (e.lon >= 0 ? ",E" : ",W");
    std::snprintf(body, sizeof body, "GPRMC,%s,A,%s,%s,%.2f,%.1f,%s,,,A", hms, lat.c_str(), lon.c_str(),
                  e.speed * 3600.0 / 1852.0, e.course, dmy);
    std::string out = sentence(body);
    std::snprintf(body, sizeof body, "GPGGA,%s,%s,%s,1,08,%.1f,45.0,M,-8.0,M,,", hms, lat.c_str(), lon.c_str(),
                  std::fmax(0.5, e.sigma / 5.0));
    out += sentence(body);
    std::snprintf(body, sizeof body, "GPGST,%s,%.3f,%.3f,%.3f,0.0,%.3f,%.3f,%.3f", hms, e.sigma, e.sigma, e.sigma, e.sigma,
                  e.sigma, 2 * e.sigma);
    return out + sentence(body);
}

void offsetMetres(double lat, double lon, double north, double east, double* outLat, double* outLon) {
    // One degree of latitude is about 111319 m here. A degree of longitude shrinks with the
    // cosine, so at latitude 60 the same metres east take twice the degrees.
    constexpr double kMetresPerDegree = 6378137.0 * M_PI / 180.0;
    *outLat = lat + north / kMetresPerDegree;
    *outLon = lon + east / (kMetresPerDegree * std::cos(lat * M_PI / 180.0));
}

}  // namespace nmeatest
