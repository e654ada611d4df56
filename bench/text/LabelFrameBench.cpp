// A screen of wrapped labels painted frame after frame, as a list or a hint page repaints
// under a scroll: the lines of a text are laid out once per change of its text, font or
// width, so a frame whose texts stand still costs the painting only. changing:1 gives every
// label a new text each frame, the cost of laying them out every time.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Label.h"
#include "platform/ui/UiDriver.h"

namespace {

namespace ui = pellox::ui;

void BM_WrappedLabelsFrame(benchmark::State& state) {
    const bool changing = state.range(0) != 0;
    ui::UiDriver driver;
    ui::View& screen = driver.startPlainScreen();
    const std::string hint = "只列出了常用活动，如果没有列出您想要的信息，您可以通过“分类”或者“名称”进行搜索。";
    std::vector<std::shared_ptr<ui::Label>> labels;
    for (int i = 0; i < 8; ++i) {
        auto label = std::make_shared<ui::Label>(ui::Rect(20, 10 + i * 55, 280, 52));
        label->setFont(ui::Font::systemFont(14));
        label->setNumberOfLines(0);
        label->setTextAlignment(i % 2 ? ui::TextAlignment::Center : ui::TextAlignment::Left);
        label->setText(hint);
        screen.addSubview(label);
        labels.push_back(std::move(label));
    }
    driver.settle();
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (const auto& label : labels) {
            if (changing) label->setText(hint + std::to_string(frame));
            else label->setNeedsDisplay();
        }
        benchmark::DoNotOptimize(driver.screenshot());
    }
}
BENCHMARK(BM_WrappedLabelsFrame)->ArgName("changing")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
