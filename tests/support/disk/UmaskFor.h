// The process's umask set while it lives (every thread's: tests that use it make their
// files on one thread).
#pragma once

#include <sys/stat.h>

class UmaskFor {
  public:
    explicit UmaskFor(mode_t mask) : old_(::umask(mask)) {}
    ~UmaskFor() { ::umask(old_); }
    UmaskFor(const UmaskFor&) = delete;
    UmaskFor& operator=(const UmaskFor&) = delete;

  private:
    mode_t old_;
};
