// A device whose room has run out, for the stores' tests, without root or a small file
// system: while a FullDisk lives, every write SQLite makes to a file fails as a write to a
// full device fails (the code SQLite gives for ENOSPC, or another I/O error where SQLite
// cannot tell), and the db layer's look at the device finds no room. Files are still
// made, opened and read. Every connection of the test process goes through it, also one
// opened before. The same for the user's quota on a device that has room: the system
// refuses the user's writes (EDQUOT), or the user's new files, as it refuses the db
// layer's probe of a folder.
#pragma once

namespace dbtest {

class FullDisk {
  public:
    // What a failed write answers: SQLITE_FULL, or an I/O error SQLite gives without
    // naming the cause (a log index that cannot grow), left to the look at the device.
    // Quota: the user's room used up; every write fails with SQLITE_IOERR_WRITE and the
    // system's EDQUOT as the file's last error (sqlite3_system_errno), as SQLite has it.
    // QuotaOfFiles: the user's files used up; writes to a file there go through, but no new
    // file is made (a store's journal, a store whose file our wrapper has only just made
    // empty): SQLite's opening fails with SQLITE_CANTOPEN and, as SQLite's own file for the
    // device has it after trying the file again read-only, the system's last word is
    // ENOENT. Either quota refuses the db layer's probe of a folder with EDQUOT (any other
    // way of failing refuses it with ENOSPC or EIO).
    enum class Said { Full, IoError, Quota, QuotaOfFiles };
    // roomSeen: what the look at the device finds (a device that says it has room while
    // writes fail, to show that SQLite's word alone is taken).
    explicit FullDisk(Said said = Said::Full, bool roomSeen = false);
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;
};

}  // namespace dbtest
