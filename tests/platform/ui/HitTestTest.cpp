#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Window.h"
#include "ui/UiHarness.h"

namespace pellox::ui {
namespace {

// Records the touches that reach it; handles them only when told to.
class Probe : public View {
public:
    Probe(std::string id, const Rect& frame, bool handles, std::vector<std::string>* log)
        : View(frame), id_(std::move(id)), handles_(handles), log_(log) {
        setName(id_);
    }
    void touchesBegan(const TouchSet& t, const TouchEvent& e) override {
        log_->push_back(id_ + ":began");
        if (!handles_) View::touchesBegan(t, e);
    }
    void touchesEnded(const TouchSet& t, const TouchEvent& e) override {
        log_->push_back(id_ + ":ended");
        if (!handles_) View::touchesEnded(t, e);
    }

private:
    std::string id_;
    bool handles_;
    std::vector<std::string>* log_;
};

class Root : public ViewController {
public:
    void loadView() override { setView(std::make_shared<View>(Rect(0, 20, 320, 460))); }
};

// root (0,20) holds:
//   panel (10,10,200,200) handling, with
//     inner (20,20,100,100) not handling, with deep (10,10,40,40) handling
//     hiddenKid (120,20,50,50) hidden
//     ghost (120,100,50,50) alpha 0
//     inert (20,140,50,50) user interaction off, with inertKid (0,0,50,50) handling
//     spill (180,0,60,60): half of it outside the panel
//   scroller (0,300,100,100) with bounds origin (0,50), holding item (0,60,100,20)
struct Fixture {
    std::vector<std::string> log;
    std::shared_ptr<Probe> panel, inner, deep, hiddenKid, ghost, inert, inertKid, spill, scroller, item;
    void build(View& root) {
        panel = std::make_shared<Probe>("panel", Rect(10, 10, 200, 200), true, &log);
        inner = std::make_shared<Probe>("inner", Rect(20, 20, 100, 100), false, &log);
        deep = std::make_shared<Probe>("deep", Rect(10, 10, 40, 40), true, &log);
        hiddenKid = std::make_shared<Probe>("hiddenKid", Rect(120, 20, 50, 50), true, &log);
        ghost = std::make_shared<Probe>("ghost", Rect(120, 100, 50, 50), true, &log);
        inert = std::make_shared<Probe>("inert", Rect(20, 140, 50, 50), true, &log);
        inertKid = std::make_shared<Probe>("inertKid", Rect(0, 0, 50, 50), true, &log);
        spill = std::make_shared<Probe>("spill", Rect(180, 0, 60, 60), true, &log);
        scroller = std::make_shared<Probe>("scroller", Rect(0, 300, 100, 100), true, &log);
        item = std::make_shared<Probe>("item", Rect(0, 60, 100, 20), true, &log);
        root.addSubview(panel);
        panel->addSubview(inner);
        inner->addSubview(deep);
        panel->addSubview(hiddenKid);
        hiddenKid->setHidden(true);
        panel->addSubview(ghost);
        ghost->setAlpha(0);
        panel->addSubview(inert);
        inert->setUserInteractionEnabled(false);
        inert->addSubview(inertKid);
        panel->addSubview(spill);
        root.addSubview(scroller);
        scroller->addSubview(item);
        scroller->setBounds(Rect(0, 50, 100, 100));
    }
};

TEST(HitTestTest, DeepestVisibleInteractiveViewWinsAndUnhandledTouchesClimb) {
    test::UiHarness h;
    auto root = std::make_shared<Root>();
    h.start(root);
    Fixture f;
    f.build(*root->view());
    // Points in window coordinates (the root view starts 20 points down).
    const struct {
        Point at;
        const char* hit;  // the view hit, "" for none of the probes
        std::vector<std::string> log;
    } cases[] = {
        {{45, 65}, "deep", {"deep:began", "deep:ended"}},
        {{35, 55}, "inner", {"inner:began", "panel:began", "inner:ended", "panel:ended"}},
        {{150, 60}, "panel", {"panel:began", "panel:ended"}},   // the hidden child is skipped
        {{150, 140}, "panel", {"panel:began", "panel:ended"}},  // so is the transparent one
        {{40, 180}, "panel", {"panel:began", "panel:ended"}},   // and the non-interactive one with its child
        {{200, 40}, "spill", {"spill:began", "spill:ended"}},
        {{230, 40}, "", {}},  // the part of spill outside its superview is not hit
        {{50, 335}, "item", {"item:began", "item:ended"}},  // shifted up by the bounds origin
        {{50, 395}, "scroller", {"scroller:began", "scroller:ended"}},
        {{300, 470}, "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("at ") + std::to_string(c.at.x) + "," + std::to_string(c.at.y));
        View* hit = h.window().hitTest(c.at);
        EXPECT_EQ(hit && hit->name() != "" ? hit->name() : std::string(), c.hit);
        f.log.clear();
        h.tap(c.at);
        EXPECT_EQ(f.log, c.log);
    }
}

TEST(HitTestTest, ConversionsFollowFramesAndBoundsOrigins) {
    test::UiHarness h;
    auto root = std::make_shared<Root>();
    h.start(root);
    Fixture f;
    f.build(*root->view());
    const Point inDeep = f.deep->convertPoint_fromView({45, 65}, nullptr);
    EXPECT_EQ(inDeep.x, 5);
    EXPECT_EQ(inDeep.y, 5);
    const Point back = f.item->convertPoint_toView({0, 0}, f.panel.get());
    EXPECT_EQ(back.x, -10);
    EXPECT_EQ(back.y, 300 + 60 - 50 - 10);
    EXPECT_EQ(root->view()->viewWithTag(0), root->view());
    f.deep->setTag(7);
    EXPECT_EQ(root->view()->viewWithTag(7), f.deep.get());
    EXPECT_EQ(h.findByTag(7), f.deep.get());
    EXPECT_EQ(h.findByName("spill"), f.spill.get());
}

}  // namespace
}  // namespace pellox::ui
