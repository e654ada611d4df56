// A receiver driven by the test: it hands out whatever fixes and headings the case gives
// it, with or without a compass.
#pragma once

#include <string>

#include "platform/location/LocationSource.h"

namespace locationtest {

class ScriptedSource : public pellox::location::LocationSource {
  public:
    explicit ScriptedSource(bool compass) : compass_(compass) {}
    void start(Handlers h) override {
        handlers = std::move(h);
        ++starts;
    }
    void stop() override {
        handlers = Handlers();
        ++stops;
    }
    bool hasCompass() const override { return compass_; }
    std::string describe() const override { return "scripted"; }

    Handlers handlers;
    int starts = 0, stops = 0;

  private:
    bool compass_;
};

}  // namespace locationtest
