/*
 * Measures how the map panel's controls sit on a laid-out map screen and reports the misplaced
 * ones as a gtest result. The check lays the window out, collects the controls and the screen's
 * other visible views as rects in the panel's points, and tests each control against the panel,
 * the window, those views and the remaining controls. Faults are gathered rather than stopping at
 * the first, so one run shows every clash. The listing helpers need a screen whose panel exists,
 * and give a placeholder text or an empty list otherwise.
 */
#include "MapPanelClear.h"

#include <string>
#include <utility>
#include <vector>

#include "overlay/panel/SDKMap.h"
#include "platform/ui/Window.h"
#include "screens/map/Cell_MapBase.h"
#include "screens/widgets/Actor_Animation_View.h"

namespace pellox::test {

namespace {

// The numbers are cut to whole points, 10.7 printing as 10, so two rects that print as touching
// may still overlap by a fraction.
std::string where(const std::string& name, const ui::Rect& r) {
    return name + " (" + std::to_string(int(r.minX())) + ", " + std::to_string(int(r.minY())) + ", " +
           std::to_string(int(r.size.width)) + " x " + std::to_string(int(r.size.height)) + ")";
}

}  // namespace

std::vector<const ui::View*> mapPanelControls(const SDKMap& panel) {
    return {&panel.ufoBack(), &panel.scaleLabel(), &panel.scaleOut(),
            &panel.scaleIn(), &panel.azimuth(),    &panel.centerPanel()};
}

std::string mapPanelControlPlaces(Cell_MapBase& screen) {
    if (!screen.mapPanel()) return "no map panel";
    std::string places;
    for (const ui::View* control : mapPanelControls(*screen.mapPanel()))
        places += where(control->name(), control->frame()) + "\n";
    return places;
}

std::vector<std::pair<std::string, ui::Rect>> viewsOverMap(Cell_MapBase& screen) {
    std::vector<std::pair<std::string, ui::Rect>> views;
    SDKMap* panel = screen.mapPanel();
    ui::View* root = screen.view();
    if (!panel || !root) return views;
    const ui::Size size = root->bounds().size;
    for (const auto& v : root->subviews()) {
        const ui::Rect f = v->frame();
        // Area decides what counts as a layer: on a 320 x 460 root the limit is 117760, so a 320 x
        // 400 view (128000) is left out and a 320 x 300 one (96000) is kept.
        if (v.get() == panel || dynamic_cast<const Actor_Animation_View*>(v.get()) || v->isHidden() ||
            v->alpha() <= 0.01 || f.size.width * f.size.height <= 0 ||
            f.size.width * f.size.height >= 0.8 * size.width * size.height)
            continue;
        // The scale is applied about the frame's centre while the rect is still in the root's
        // points, and only then is it converted.
        views.emplace_back(v->name(), root->convertRect_toView(ui::scaledAboutCentre(f, v->scale()), panel));
    }
    return views;
}

::testing::AssertionResult mapPanelControlsClear(Cell_MapBase& screen) {
    SDKMap* panel = screen.mapPanel();
    ui::View* root = screen.view();
    if (!panel || !root || !panel->window()) return ::testing::AssertionFailure() << "no map panel in a window";
    // Pending layout has to run first, or the frames read below could be stale.
    panel->window()->layoutPending();
    const ui::Rect window = panel->convertRect_fromView(panel->window()->bounds(), nullptr);
    const std::vector<std::pair<std::string, ui::Rect>> views = viewsOverMap(screen);
    const std::vector<const ui::View*> controls = mapPanelControls(*panel);
    std::vector<std::string> faults;
    for (size_t i = 0; i < controls.size(); ++i) {
        const ui::Rect r = controls[i]->frame();
        const std::string name = where(controls[i]->name(), r);
        if (!ui::rectContainsRect(panel->bounds(), r)) faults.push_back(name + " leaves the map panel");
        if (!ui::rectContainsRect(window, r)) faults.push_back(name + " leaves the window");
        for (const auto& [other, o] : views)
            if (ui::rectsOverlap(r, o)) faults.push_back(name + " lies over " + where(other, o));
        // Starting at i + 1 reports each overlapping pair once and never compares a control with
        // itself.
        for (size_t k = i + 1; k < controls.size(); ++k)
            if (ui::rectsOverlap(r, controls[k]->frame())) faults.push_back(name + " lies over " + controls[k]->name());
    }
    if (faults.empty()) return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure() << "the map panel's controls:";
    for (const auto& f : faults) failure << "\n  " << f;
    return failure;
}

}  // namespace pellox::test
