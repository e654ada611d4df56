// A key typed at the end of a text of 100 to 800 characters in a text view that grows
// with its lines, as the feedback box does (its delegate asks the text's height on each
// change). The goal: one layout of the text a key, so that a key's cost grows no faster
// than the text, within 2 ms on a release build at 800 characters, so that a long feedback types as smoothly as a short one.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/ui/UiDriver.h"
#include "platform/ui/text/TextView.h"

namespace {

namespace ui = pellox::ui;

// As the feedback box: grows a line at a time up to four, then scrolls.
class GrowingBox : public ui::TextViewDelegate {
  public:
    void textViewDidChange(ui::TextView& view) override {
        const double line = view.font().lineHeight();
        const int lines = std::clamp(static_cast<int>((view.contentHeightForText() - 2 * ui::kTextViewInset) / line), 1, 4);
        ui::Rect frame = view.frame();
        frame.size.height = lines * line + 2 * ui::kTextViewInset;
        view.setFrame(frame);
    }
};

void BM_KeyAtTheEndOfText(benchmark::State& state) {
    ui::UiDriver driver;
    ui::View& screen = driver.startPlainScreen();
    auto box = std::make_shared<ui::TextView>(ui::Rect(10, 300, 240, 36));
    GrowingBox grow;
    box->setDelegate(&grow);
    screen.addSubview(box);
    driver.tap(*box);
    const std::string unit = "北京a1 ";  // Chinese, a letter, a digit and a space: words wrap
    std::string text;
    for (int64_t n = 0; n < state.range(0); n += 5) text += unit;
    box->setText(text);
    driver.settle();
    for (auto _ : state) {
        driver.type("路");
        state.PauseTiming();
        box->deleteBackward();
        driver.settle();
        state.ResumeTiming();
    }
    box->setDelegate(nullptr);
}
BENCHMARK(BM_KeyAtTheEndOfText)->Arg(100)->Arg(400)->Arg(800)->Unit(benchmark::kMillisecond);

}  // namespace
