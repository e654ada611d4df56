/*
 * Reads a log line by line into a list of fixes. Each line passes the checksum test and is split
 * at its commas; an RMC sentence then appends a fix, while a GST sentence corrects the accuracy of
 * the fix before it and sets the one for those that follow.
 */
#include "app/NmeaLog.h"

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

namespace {

constexpr double kMetresPerSecondPerKnot = 0.514444;

std::vector<std::string> fieldsOf(const std::string& body) {
    std::vector<std::string> fields;
    std::stringstream in(body);
    std::string field;
    while (std::getline(in, field, ',')) fields.push_back(field);
    // getline yields nothing after a final comma, so the empty last field is added here: "a,b,"
    // gives three fields. Without it the field counts tested in read would be one short.
    if (!body.empty() && body.back() == ',') fields.emplace_back();
    return fields;
}

// The sentence body between "$" and "*" when its checksum is right.
bool bodyOf(const std::string& line, std::string* body) {
    const size_t star = line.find('*');
    // Two checksum digits must follow the star: with the star at index 10 the line needs at least
    // 13 characters.
    if (line.empty() || line[0] != '$' || star == std::string::npos || star + 3 > line.size()) return false;
    unsigned check = 0;
    // The checksum is the XOR of the characters between "$" and "*", both left out.
    for (size_t i = 1; i < star; ++i) check ^= static_cast<unsigned char>(line[i]);
    char* end = nullptr;
    const unsigned long given = std::strtoul(line.substr(star + 1, 2).c_str(), &end, 16);
    if (given != check) return false;
    *body = line.substr(1, star - 1);
    return true;
}

// ddmm.mmmm (or dddmm.mmmm) with its hemisphere into degrees; false when out of range.
bool degreesOf(const std::string& value, const std::string& hemisphere, int degreeDigits, double limit, double* out) {
    // The value must hold the degree digits and two minute digits. With two degree digits
    // "4807.038" splits into 48 and 07.038, giving 48 + 7.038 / 60 = 48.1173.
    if (value.size() < static_cast<size_t>(degreeDigits) + 2) return false;
    const double d = std::atof(value.substr(0, degreeDigits).c_str());
    const double m = std::atof(value.substr(degreeDigits).c_str());
    double v = d + m / 60.0;
    if (hemisphere == "S" || hemisphere == "W") v = -v;
    if (v < -limit || v > limit || m >= 60.0) return false;
    *out = v;
    return true;
}

double timestampOf(const std::string& hms, const std::string& dmy) {
    // A missing or short time or date gives 0, and the fix is still kept.
    if (hms.size() < 6 || dmy.size() != 6) return 0;
    std::tm t{};
    t.tm_hour = std::atoi(hms.substr(0, 2).c_str());
    t.tm_min = std::atoi(hms.substr(2, 2).c_str());
    t.tm_sec = std::atoi(hms.substr(4, 2).c_str());
    t.tm_mday = std::atoi(dmy.substr(0, 2).c_str());
    t.tm_mon = std::atoi(dmy.substr(2, 2).c_str()) - 1;
    // Two-digit years count from 2000, as tm_year counts from 1900: "24" becomes 124.
    t.tm_year = std::atoi(dmy.substr(4, 2).c_str()) + 100;
    return static_cast<double>(timegm(&t));
}

}  // namespace

NmeaLog NmeaLog::read(const std::string& path) {
    NmeaLog log;
    std::ifstream in(path);
    std::string line;
    // Carried from sentence to sentence; negative until the first GST is read.
    double sigma = -1.0;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string body;
        if (!bodyOf(line, &body)) continue;
        const std::vector<std::string> f = fieldsOf(body);
        if (f.empty()) continue;
        // The compare starts at index 2 to skip the two-letter talker, so GPGST and GNGST both
        // match.
        if (f[0].size() >= 5 && f[0].compare(2, 3, "GST") == 0 && f.size() > 7) {
            // Accuracy of the fix just read: the larger of the two position sigmas.
            const double lat = std::atof(f[6].c_str()), lon = std::atof(f[7].c_str());
            sigma = lat > lon ? lat : lon;
            if (!log.fixes.empty() && sigma > 0) log.fixes.back().horizontalAccuracy = sigma;
            continue;
        }
        // Ten fields are needed because the date is read from index 9.
        if (f[0].size() < 5 || f[0].compare(2, 3, "RMC") != 0 || f.size() < 10 || f[2] != "A") continue;
        PlatformLocation fix;
        if (!degreesOf(f[3], f[4], 2, 90.0, &fix.latitude) || !degreesOf(f[5], f[6], 3, 180.0, &fix.longitude)) continue;
        // An empty field becomes -1, which keeps an unknown speed apart from standing still; 10
        // knots become 5.14 m/s.
        fix.speed = f[7].empty() ? -1.0 : std::atof(f[7].c_str()) * kMetresPerSecondPerKnot;
        fix.course = f[8].empty() ? -1.0 : std::atof(f[8].c_str());
        fix.timestamp = timestampOf(f[1], f[9]);
        // 10 metres stand in while no positive sigma is known.
        fix.horizontalAccuracy = sigma > 0 ? sigma : 10.0;
        fix.verticalAccuracy = fix.horizontalAccuracy;
        log.fixes.push_back(fix);
    }
    return log;
}
