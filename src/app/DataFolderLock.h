// One app at a time on a data folder: a second start on a folder already in use is refused
// before it reads or writes anything there. The lock is an flock on a file in the folder,
// so the kernel lets it go whenever the process ends, a crash included.
#pragma once

#include <string>

inline constexpr const char* kDataFolderInUseText =
    "数据目录正被另一个运行中的峦汐导航使用，本次启动已取消。请先关闭正在运行的应用";
// The lock file, in the data folder (the documents folder beside the bundle).
inline constexpr const char* kDataFolderLockName = "pellox.lock";
// What a refused start ends with.
inline constexpr int kDataFolderInUseStatus = 3;

struct DataFolderClaim {
    std::string folder;
    bool refused = false;  // another process holds it
    long holder = 0;       // that process's id as it wrote it, 0 when unknown
};

// Claims the data folder for this process, once, until the process ends: the stores close
// after main returns, so only the process's end lets the folder go. Never refused where no
// lock can be made (a folder that cannot be written is told at the start, as before).
DataFolderClaim App_ClaimDataFolder();
// Says the refusal on standard error and, with a window, in a dialog until it is closed;
// returns kDataFolderInUseStatus.
int App_RefuseStart(int argc, char** argv, bool window, const DataFolderClaim& claim);
