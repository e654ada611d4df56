// A screen that writes each hook it hears into a shared log, with a chosen rotation mask.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "screens/framework/CellBase.h"

namespace pellox::test {

using HookLog = std::vector<std::string>;

// Entries have the form "id.hook" in call order, so several screens writing to one log show how
// their hooks interleave. The hooks replace those of CellBase without calling them, except
// viewDidDisappear.
class RecordingCell : public CellBase {
  public:
    // The log is not owned and must outlive the screen, whose destruction may still write to it;
    // null turns recording off.
    RecordingCell(std::string id, HookLog* log, int mask = 2) : id_(std::move(id)), log_(log), mask_(mask) {}
    ~RecordingCell() override {
        // Runs while the members still exist, so a test can note the moment of release.
        if (onRelease) onRelease();
    }

    void initSetDelegate() override { note("initSetDelegate"); }
    void deallocDelegate() override { note("deallocDelegate"); }
    void bindME() override {
        note("bindME");
        if (onBind) onBind(*this);
    }
    void willJustAppear() override { note("willJustAppear"); }
    void fristInCell() override { note("fristInCell"); }
    void notFirstInCell() override { note("notFirstInCell"); }
    // The argument becomes part of the entry: id "a" and 1 give "a.portrait(1)".
    void portraitActorPostion(int o) override { note("portrait(" + std::to_string(o) + ")"); }
    void orientationActorPostion(int o) override { note("landscape(" + std::to_string(o) + ")"); }
    void setStatusOriention(int o) override { note("status(" + std::to_string(o) + ")"); }
    void portraitActorPostionInIOS6(int o) override { note("tallPortrait(" + std::to_string(o) + ")"); }
    void orientationActorPostionInIOS6(int o) override { note("tallLandscape(" + std::to_string(o) + ")"); }
    int supportedUIRotate() override { return mask_; }
    void viewDidDisappear(bool animated) override {
        note("didDisappear");
        // Noted before the base class acts, so entries caused by that call come later.
        CellBase::viewDidDisappear(animated);
    }

    std::function<void(RecordingCell&)> onBind;
    std::function<void()> onRelease;

  private:
    void note(const std::string& hook) {
        if (log_) log_->push_back(id_ + "." + hook);
    }
    std::string id_;
    HookLog* log_;
    int mask_;
};

}  // namespace pellox::test
