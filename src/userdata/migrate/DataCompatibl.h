// The once-per-version check of the data folder at engine start: keeps the files this
// version uses, removes the previous version's obsolete ones, converts its user
// database (copied aside first: what does not come over is kept as it was), and records
// in the marker "dcCon" that it ran.
#pragma once

#include <string>

class UserRegistEDB;

class DataCompatiblSerivce {
  public:
    // The data folder's path ends with "/".
    static void checkDataCompatibl(const std::string& path);
};

class DataCompatibl {
  public:
    // Where the old device id goes (the process's identity store unless set; tests set
    // their own).
    static void useIdentityStore(UserRegistEDB* ids);

    static void checkDataCompatibl(const std::string& path);
    // 0 when the marker says this version's check finished, else -1.
    static int parseVersionDatacompatibleFile(const std::string& text);
    // false when not all old data came over (another start tries again what a store did not
    // take; what does not read is kept as it was beside). Only the first run of this
    // version's check in the folder removes the previous version's files under names this
    // version uses too.
    static bool checkDataCompatibleVersion0(const std::string& folder, bool firstRun = true);
    static bool changIsVersion1(const std::string& name);
    static bool changeData_fileName(const std::string& folder, const std::string& name, bool firstRun = true);
};
