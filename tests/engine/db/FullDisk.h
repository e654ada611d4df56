// A device whose room has run out, for the stores' tests, without root or a small file
// system: while a FullDisk lives, every write SQLite makes to a file fails as a write to a
// full device fails (the code SQLite gives for ENOSPC, or another I/O error where SQLite
// cannot tell), and the db layer's look at the device finds no room. Files are still
// made, opened and read. Every connection of the test process goes through it, also one
// opened before.
#pragma once

namespace dbtest {

class FullDisk {
  public:
    // What a failed write answers: SQLITE_FULL, or an I/O error SQLite gives without
    // naming the cause (a log index that cannot grow), left to the look at the device.
    enum class Said { Full, IoError };
    // roomSeen: what the look at the device finds (a device that says it has room while
    // writes fail, to show that SQLite's word alone is taken).
    explicit FullDisk(Said said = Said::Full, bool roomSeen = false);
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;
};

}  // namespace dbtest
