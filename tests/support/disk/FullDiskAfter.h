// A disk that takes only the first `bytes` of any file while it lives (the process's
// file-size limit; the signal it sends is ignored, so a write past it just fails).
#pragma once

#include <sys/resource.h>

#include <csignal>

class FullDiskAfter {
  public:
    explicit FullDiskAfter(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FullDiskAfter() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldSignal_);
    }
    FullDiskAfter(const FullDiskAfter&) = delete;
    FullDiskAfter& operator=(const FullDiskAfter&) = delete;

  private:
    rlimit old_{};
    void (*oldSignal_)(int) = nullptr;
};
