/*
 * Keeps one process at a time on the data folder by holding an exclusive flock on a file there,
 * through a descriptor that stays open for the rest of the run. The claim is made first, and its
 * result carries the folder, the refusal and the holder's id to App_RefuseStart. That prints them
 * and, when a window is wanted, runs a small application that shows one alert and quits on its
 * button.
 */
#include "app/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace {

// Closing this descriptor would release the lock. Any value from 0 up also tells a later claim
// that the folder is already held here.
int gLock = -1;  // held until the process ends

// The last byte of the buffer stays zero, so strtol finds an end: "4321\n" gives 4321. An empty
// file or a failed read gives 0, the unknown holder.
long holderOf(int fd) {
    char text[32] = {};
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    return n > 0 ? std::strtol(text, nullptr, 10) : 0;
}

// The refusal on its own window: nothing of the app is started behind it.
class RefusedStart : public pellox::ui::ApplicationDelegate, public pellox::ui::AlertViewDelegate {
  public:
    bool application_didFinishLaunchingWithOptions() override {
        window_ = std::make_shared<pellox::ui::Window>();
        window_->setRootViewController(std::make_shared<pellox::ui::ViewController>());
        window_->makeKeyAndVisible();
        alert_ = std::make_shared<pellox::ui::AlertView>("提示", kDataFolderInUseText, this, "确定");
        alert_->show();
        return true;
    }
    void alertView_clickedButtonAtIndex(pellox::ui::AlertView&, int) override { pellox::foundation::quitMainLoop(); }
    void applicationWillTerminate() override {
        alert_.reset();
        if (window_) window_->setRootViewController(nullptr);
        window_.reset();
    }

  private:
    std::shared_ptr<pellox::ui::Window> window_;
    std::shared_ptr<pellox::ui::AlertView> alert_;
};

}  // namespace

DataFolderClaim App_ClaimDataFolder() {
    DataFolderClaim claim;
    claim.folder = pellox::foundation::documentsPath();
    // A repeated call must stop here: flock treats a newly opened descriptor as a rival even
    // within one process, so the claim would be refused by its own lock.
    if (gLock >= 0) return claim;
    std::error_code ec;
    std::filesystem::create_directories(claim.folder, ec);
    const std::string file = claim.folder + "/" + kDataFolderLockName;
    // Opened for writing only to tell the holder's id; a read-only folder still locks.
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    const bool writable = fd >= 0;
    if (!writable) fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        std::fprintf(stderr, "pellox: no lock can be made in the data folder %s (%s): starting without one\n",
                     claim.folder.c_str(), std::strerror(errno));
        return claim;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Only EWOULDBLOCK means that somebody else holds the lock. After any other error refused
        // stays false and the start goes on without a lock.
        claim.refused = errno == EWOULDBLOCK;
        if (claim.refused) claim.holder = holderOf(fd);
        ::close(fd);
        return claim;
    }
    if (writable) {
        // Written only once the lock is held, so a refused start cannot overwrite the holder's id.
        // A failed write costs the id in the message, not the lock.
        const std::string pid = std::to_string(::getpid()) + "\n";
        if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size()))
            std::fprintf(stderr, "pellox: the id of this process could not be written to %s\n", file.c_str());
    }
    gLock = fd;
    return claim;
}

int App_RefuseStart(int argc, char** argv, bool window, const DataFolderClaim& claim) {
    const std::string holder = claim.holder > 0 ? " (process " + std::to_string(claim.holder) + ")" : "";
    std::fprintf(stderr, "pellox: the data folder %s is in use by another running Pellox%s: this start is refused\n",
                 claim.folder.c_str(), holder.c_str());
    if (window) pellox::ui::Application::run(argc, argv, std::make_unique<RefusedStart>());
    return kDataFolderInUseStatus;
}
