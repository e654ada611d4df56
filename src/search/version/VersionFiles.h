// Readers of "version.txt": the packaged form (member "IOS") and the server's form
// ("components", "updater", "target"). Each fills a cleared record; 0, or -1 when the
// text or file does not read.
#pragma once

#include <cstddef>
#include <string>

#include "search/version/VersionInfoRecord.h"

inline constexpr const char* kVersionFileName = "version.txt";

int parsePackagedVersionJson(const char* text, size_t length, VersionInfoRecord* out);
int parseServerVersionJson(const char* text, size_t length, VersionInfoRecord* out);
// Folders with a trailing "/".
int readPackagedVersionFile(const std::string& resourceFolder, VersionInfoRecord* out);
int readLocalVersionFile(const std::string& dataFolder, VersionInfoRecord* out);
// The saved answer, else the packaged file.
int readCurrentVersionFile(const std::string& resourceFolder, const std::string& dataFolder, VersionInfoRecord* out);
