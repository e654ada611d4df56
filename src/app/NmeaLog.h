// A GPS log in NMEA sentences read into fixes for the drive demo's replay: RMC gives the
// time, position, speed and course of a fix with status A, GST its stated accuracy.
// Sentences with a bad checksum or fields out of range are skipped.
#pragma once

#include <string>
#include <vector>

#include "matching/service/PlatformLocation.h"

struct NmeaLog {
    std::vector<PlatformLocation> fixes;

    static NmeaLog read(const std::string& path);
};
