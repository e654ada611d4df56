// The demo's drive past the sample city's speed cameras and across its administrative
// areas. Until guidance drives the demo itself, the truth of a recorded drive through the
// city ($PELLOX_SAMPLECITY/traces) is handed second by second, as matched positions on
// its roads, to the camera warnings and the area announcement, which download their
// data from the server and speak through the sound pipeline.
#pragma once

#include <string>
#include <vector>

struct DemoCameraDriveResult {
    std::vector<std::string> cameraWarnings;  // the texts announced
    std::vector<std::string> areas;           // the areas entered, province and city
    int seconds = 0;                          // seconds of the drive handed in
};

// Drives the named trace until `cameras` warnings and `areas` areas have come (or the
// trace ends); false with the reason in *error when the trace cannot be read.
bool DemoCameraDrive_Run(const std::string& trace, size_t cameras, size_t areas, DemoCameraDriveResult* result,
                         std::string* error);
