/*
 * Shows a set of pictures on the inherited pager and puts its own closing button on the last page.
 * Each layout pass runs the base class's layout first and then placeClosingControl, which swaps
 * the base's button for one suited to the orientation. The introduction can be opened through
 * showIntroduction or built from introductionPngs by a caller that pushes it itself.
 */
#include "screens/settings/Cell_Spectaular_Recipe.h"

#include "engine/geo/SysFlags.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "screens/framework/ScreenFoot.h"
#include "screens/framework/UILib_Common.h"

using namespace pellox::ui;

std::shared_ptr<Cell_Spectaular_Recipe> Cell_Spectaular_Recipe::initCellWithPngs(
    const std::vector<std::string>& pngNames) {
    return CellBase::create<Cell_Spectaular_Recipe>(pngNames);
}

std::vector<std::string> Cell_Spectaular_Recipe::introductionPngs() {
    return {"spec_introduction_1.png", "spec_introduction_2.png", "spec_introduction_3.png"};
}

void Cell_Spectaular_Recipe::showIntroduction(Cell& from) {
    from.pushToViewController_animated(initCellWithPngs(introductionPngs()), true);
}

void Cell_Spectaular_Recipe::viewDidLoad() {
    Cell_Spectaular_Study::viewDidLoad();
    Application::shared().setDeviceOrientation(kOrientationPortrait);
}

bool Cell_Spectaular_Recipe::shouldAutorotateToInterfaceOrientation(int orientation) {
    return orientation == kOrientationPortrait;
}

// The dots keep to the foot where the pages put them.
void Cell_Spectaular_Recipe::portraitActorPostion(int orientation) {
    Cell_Spectaular_Study::portraitActorPostion(orientation);
    placeClosingControl(orientation, false);
}

void Cell_Spectaular_Recipe::orientationActorPostion(int orientation) {
    Cell_Spectaular_Study::orientationActorPostion(orientation);
    placeClosingControl(orientation, true);
    // The dots are centred on a 480-point width (240) and sit 60 points higher when Sys_IsIPhone5
    // holds: 217 instead of 277.
    pageView()->setPageControlCenter(Sys_IsIPhone5() ? Point{240, 217} : Point{240, 277});
}

// The last page's closing control in place of the tutorial's small cross.
void Cell_Spectaular_Recipe::placeClosingControl(int orientation, bool landscape) {
    // Page indexes start at 0, so a count of 3 gives page 2. The pager must already exist, which
    // is why the callers run the base layout first.
    const int last = numberOfPagesInPageScrollView(*pageView()) - 1;
    auto page = getViewAtPageIndex_orientation(last, orientation);
    if (!page) return;
    const auto subviews = page->subviews();
    // The new button takes the same name below, so a repeated layout removes the earlier one
    // instead of stacking a second.
    for (const auto& v : subviews)
        if (v->name() == "closeButton") v->removeFromSuperview();
    UILib_Common& pictures = UILib_Common::Instance();
    std::shared_ptr<Button> close;
    if (landscape) {
        close = std::make_shared<Button>(Rect(440, 10, 24, 24));
        close->setImage_forState(pictures.getUIImageObject("spec_study_delete.png"), kControlStateNormal);
        close->setImage_forState(pictures.getUIImageObject("spec_study_delet_push.png"), kControlStateHighlighted);
    } else {
        // Above the dots at the foot; the pictures keep its band clear.
        close = std::make_shared<Button>(Rect(41.5, 333.5, 237, 33));
        keepAtFoot(*close, *page);
        close->setImage_forState(pictures.getUIImageObject("spec_introduction_btn.png"), kControlStateNormal);
        close->setImage_forState(pictures.getUIImageObject("spec_introduction_btnpush.png"),
                                 kControlStateHighlighted);
    }
    close->setName("closeButton");
    close->addTarget(ControlEvent::TouchUpInside, [this] { returnToLastCell(); });
    page->addSubview(close);
}
