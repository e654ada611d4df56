#include "FullDisk.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "engine/db/StoreOpen.h"

namespace dbtest {
namespace {

// What a write answers while the device is full; SQLITE_OK while it has room.
std::atomic<int> failWrites{SQLITE_OK};
// No new file is made (the user's quota of files used up).
std::atomic<bool> refuseNewFiles{false};
// The system's last error of a file while a FullDisk lives (0: the device's own).
std::atomic<int> lastError{0};

// SQLite's own file for the device, and this one wrapped around it.
sqlite3_vfs* device = nullptr;

struct File {
    sqlite3_file base;
    sqlite3_file* real;  // right behind this record, in the room SQLite gives for it
};

sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }
const sqlite3_io_methods* methods(sqlite3_file* f) { return real(f)->pMethods; }

int onClose(sqlite3_file* f) { return methods(f)->xClose(real(f)); }
int onRead(sqlite3_file* f, void* out, int n, sqlite3_int64 at) { return methods(f)->xRead(real(f), out, n, at); }
int onWrite(sqlite3_file* f, const void* in, int n, sqlite3_int64 at) {
    const int fail = failWrites.load();
    return fail != SQLITE_OK ? fail : methods(f)->xWrite(real(f), in, n, at);
}
// A file cut shorter takes no room.
int onTruncate(sqlite3_file* f, sqlite3_int64 size) { return methods(f)->xTruncate(real(f), size); }
int onSync(sqlite3_file* f, int flags) { return methods(f)->xSync(real(f), flags); }
int onFileSize(sqlite3_file* f, sqlite3_int64* size) { return methods(f)->xFileSize(real(f), size); }
int onLock(sqlite3_file* f, int level) { return methods(f)->xLock(real(f), level); }
int onUnlock(sqlite3_file* f, int level) { return methods(f)->xUnlock(real(f), level); }
int onCheckReservedLock(sqlite3_file* f, int* out) { return methods(f)->xCheckReservedLock(real(f), out); }
int onFileControl(sqlite3_file* f, int op, void* arg) { return methods(f)->xFileControl(real(f), op, arg); }
int onSectorSize(sqlite3_file* f) { return methods(f)->xSectorSize(real(f)); }
int onDeviceCharacteristics(sqlite3_file* f) { return methods(f)->xDeviceCharacteristics(real(f)); }
int onShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    return methods(f)->xShmMap(real(f), page, size, extend, out);
}
int onShmLock(sqlite3_file* f, int offset, int n, int flags) { return methods(f)->xShmLock(real(f), offset, n, flags); }
void onShmBarrier(sqlite3_file* f) { methods(f)->xShmBarrier(real(f)); }
int onShmUnmap(sqlite3_file* f, int deleteFlag) { return methods(f)->xShmUnmap(real(f), deleteFlag); }
int onFetch(sqlite3_file* f, sqlite3_int64 at, int n, void** out) { return methods(f)->xFetch(real(f), at, n, out); }
int onUnfetch(sqlite3_file* f, sqlite3_int64 at, void* page) { return methods(f)->xUnfetch(real(f), at, page); }

const sqlite3_io_methods kMethods = {
    3, onClose, onRead, onWrite, onTruncate, onSync, onFileSize, onLock, onUnlock, onCheckReservedLock,
    onFileControl, onSectorSize, onDeviceCharacteristics, onShmMap, onShmLock, onShmBarrier, onShmUnmap,
    onFetch, onUnfetch};

// A file the opening would make: none there, or one of no bytes (the wrapper makes a
// store's file empty before SQLite opens it; a quota of files would have refused that too).
bool madeByOpening(const char* name, int flags) {
    if (!name || (flags & SQLITE_OPEN_CREATE) == 0) return false;
    struct stat st{};
    return ::stat(name, &st) != 0 || st.st_size == 0;
}

int onOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    File* file = reinterpret_cast<File*>(f);
    if (refuseNewFiles.load() && madeByOpening(name, flags)) {
        file->base.pMethods = nullptr;  // nothing to close
        return SQLITE_CANTOPEN;
    }
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    const int rc = device->xOpen(device, name, file->real, flags, outFlags);
    // SQLite closes a file through its methods only when they are set.
    file->base.pMethods = file->real->pMethods ? &kMethods : nullptr;
    return rc;
}

// The default for the whole test process, made before any connection opens, so that a
// store opened before the device filled up fails its writes too; it passes everything
// through while the device has room.
bool install() {
    device = sqlite3_vfs_find(nullptr);
    if (!device || device->iVersion < 3) return false;
    static sqlite3_vfs shim = *device;
    shim.pNext = nullptr;
    shim.zName = "pellox-fulldisk";
    shim.szOsFile = static_cast<int>(sizeof(File)) + device->szOsFile;
    shim.xOpen = onOpen;
    shim.xGetLastError = [](sqlite3_vfs*, int n, char* out) {
        const int error = lastError.load();
        return error != 0 ? error : device->xGetLastError(device, n, out);
    };
    return sqlite3_vfs_register(&shim, 1) == SQLITE_OK;
}

const bool installed = install();

}  // namespace

FullDisk::FullDisk(Said said, bool roomSeen) {
    if (!installed) std::abort();
    const bool quota = said == Said::Quota || said == Said::QuotaOfFiles;
    failWrites.store(said == Said::Full           ? SQLITE_FULL
                     : said == Said::QuotaOfFiles ? SQLITE_OK
                                                  : SQLITE_IOERR_WRITE);
    refuseNewFiles.store(said == Said::QuotaOfFiles);
    lastError.store(said == Said::Full      ? ENOSPC
                    : said == Said::IoError ? EIO
                    : said == Said::Quota   ? EDQUOT
                                            : ENOENT);
    pellox::db::DB_SetNoSpaceForTest([roomSeen](const std::string&) { return !roomSeen; });
    const int probeRefused = quota ? EDQUOT : said == Said::Full ? ENOSPC : EIO;
    pellox::db::DB_SetProbeForTest([probeRefused](const std::string&) { return probeRefused; });
}

FullDisk::~FullDisk() {
    failWrites.store(SQLITE_OK);
    refuseNewFiles.store(false);
    lastError.store(0);
    pellox::db::DB_SetNoSpaceForTest({});
    pellox::db::DB_SetProbeForTest({});
}

}  // namespace dbtest
