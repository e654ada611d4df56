// A view hears what its siblings do to their place on screen, whoever did it, and nothing
// when nothing changed.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/View.h"

namespace pellox::ui {
namespace {

class Watcher : public View {
  public:
    // Keeps one name per call, so a change reported twice gives two entries and fails the
    // comparison.
    void siblingDidChange(const View& sibling) override { heard.push_back(sibling.name()); }
    std::vector<std::string> heard;
};

TEST(SiblingsTest, AViewHearsItsSiblingsGrowMoveShowHideComeAndGo) {
    // No harness or window is started: the notices must come straight from the calls that change
    // the views.
    auto root = std::make_shared<View>(Rect(0, 0, 320, 480));
    auto other = std::make_shared<View>(Rect(0, 0, 320, 480));
    auto watcher = std::make_shared<Watcher>();
    auto label = std::make_shared<View>(Rect(95, 52, 60, 22));
    label->setName("label");
    auto inner = std::make_shared<View>(Rect(0, 0, 10, 10));
    inner->setName("inner");
    // The watcher goes in first so that it hears the label arrive. Adding inner to the label
    // afterwards must not add a second name.
    root->addSubview(watcher);
    root->addSubview(label);
    label->addSubview(inner);
    auto stranger = std::make_shared<View>(Rect(0, 0, 10, 10));
    stranger->setName("stranger");
    other->addSubview(stranger);

    struct Step {
        const char* what;
        std::function<void()> change;
        std::vector<std::string> heard;
    };
    // The steps run in order on the same views, so moving one changes what others mean: "hidden
    // again" needs "hides" before it. For alpha, only passing between zero and non-zero is heard:
    // 1 to 0 and 0 to 0.5 are, 0.5 to 1 is not. Moving stranger straight from one superview to the
    // other counts as a single change.
    const Step steps[] = {
        {"added", [] {}, {"label"}},
        {"grows with its text", [&] { label->setFrame(Rect(95, 52, 90, 22)); }, {"label"}},
        {"moves", [&] { label->setCenter(Point(200, 100)); }, {"label"}},
        {"the same frame again", [&] { label->setFrame(label->frame()); }, {}},
        {"hides", [&] { label->setHidden(true); }, {"label"}},
        {"hidden again", [&] { label->setHidden(true); }, {}},
        {"shows", [&] { label->setHidden(false); }, {"label"}},
        {"fades out", [&] { label->setAlpha(0); }, {"label"}},
        {"fades half in", [&] { label->setAlpha(0.5); }, {"label"}},
        {"fades on in", [&] { label->setAlpha(1); }, {}},
        {"shrinks about its centre", [&] { label->setScale(0.3); }, {"label"}},
        {"the same scale again", [&] { label->setScale(0.3); }, {}},
        {"a view inside a sibling", [&] { inner->setFrame(Rect(0, 0, 200, 10)); }, {}},
        {"a view of another superview", [&] { stranger->setFrame(Rect(0, 0, 200, 10)); }, {}},
        {"comes from another superview", [&] { root->addSubview(stranger); }, {"stranger"}},
        {"goes", [&] { label->removeFromSuperview(); }, {"label"}},
        {"leaves for another superview", [&] { other->addSubview(stranger); }, {"stranger"}},
        {"the watcher's own frame", [&] { watcher->setFrame(Rect(0, 0, 100, 100)); }, {}},
    };
    for (const Step& step : steps) {
        // The first step changes nothing and checks what the setup above left in heard, so the
        // list is cleared only from the second step on.
        if (&step != &steps[0]) watcher->heard.clear();
        step.change();
        EXPECT_EQ(step.heard, watcher->heard) << step.what;
    }
}

}  // namespace
}  // namespace pellox::ui
