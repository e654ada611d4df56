// A reference server of the calling process's own (the benchmarks'), started by the fixture
// script in a folder and stopped when this goes. However else the process ends (a crash, a
// sanitizer's abort, SIGTERM, SIGKILL) the server ends by itself, as it watches the
// process, and then removes what it and the fixture made in the folder.
#pragma once

#include <string>

class RefServerFixture {
  public:
    // sampleCity: the dataset folder the server serves; none for the seeds alone.
    explicit RefServerFixture(std::string folder, const std::string& sampleCity = "");
    ~RefServerFixture();
    RefServerFixture(const RefServerFixture&) = delete;
    RefServerFixture& operator=(const RefServerFixture&) = delete;

    bool started() const { return started_; }
    const std::string& folder() const { return folder_; }

  private:
    std::string folder_;
    bool started_ = false;
};
