/*
 * Turns a compass with the device heading and moves it between a large form and a small corner
 * form as the map passes between following and browsing. Heading events run angelChange, which
 * turns both forms, so the hidden one is up to date when it appears. Map states reach sdkMapState,
 * which starts a flip whose completion starts a move; m_Animation and the large view's scale
 * record how far that has gone. initSetDelegate must run before viewDidLoad, which uses the speed
 * label and board made there.
 */
#include "screens/settings/Cell_Set_Compass.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "engine/events/EventIds.h"
#include "map/control/BMKMapControl.h"
#include "matching/location/LocationProvider.h"
#include "matching/service/RoadMatchingService.h"
#include "overlay/facade/MapInterface.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "screens/framework/CellFactory.h"
#include "screens/framework/UILib_UIDef.h"
#include "screens/map/MapSpeedBoard.h"

using namespace pellox::ui;

namespace {

// The compass height is a base plus an offset: 230 + 80 = 310 on a normal screen, 274 + 80 = 354
// on a tall one.
constexpr double kBase = 230, kBaseTall = 274, kHeadingUpOffset = 80;
constexpr double kSmallSide = 52;
constexpr double kSmallX = 260, kSmallY = 50, kSmallYTall = 60;
constexpr double kFlipSeconds = 0.3, kMoveSeconds = 0.2;
constexpr int kLongPressOn = 16;

ViewTransition flip() {
    ViewTransition t;
    t.type = ViewTransition::Type::FlipFromLeft;
    t.duration = kFlipSeconds;
    t.curve = AnimationCurve::EaseInOut;
    return t;
}

std::shared_ptr<ImageView> picture(const Rect& frame, const std::string& name, const std::string& file, int tag) {
    auto view = std::make_shared<ImageView>(frame);
    view->setName(name);
    view->setTag(tag);
    view->setImage(imageNamed(file));
    return view;
}

}  // namespace

// Zero stands for the large compass, so the first browse state starts the shrink.
Cell_Set_Compass::Cell_Set_Compass() { m_Animation = 0; }

void Cell_Set_Compass::initSetDelegate() {
    Cell_MapBase::initSetDelegate();
    // The label comes with the view; the board writes into it once it exists.
    m_carSpeedLabel = std::make_shared<Label>(Rect(0, 0, 90, 30));
    m_speedBoard = MapSpeedBoard::make(m_carSpeedLabel);
    m_speedBoard->attach();
}

// Undoes initSetDelegate in reverse order: the board is detached while it still exists, then
// dropped, and only then does the base class tear down. A later showTextSpeed finds no board and
// does nothing.
void Cell_Set_Compass::deallocDelegate() {
    if (m_speedBoard) m_speedBoard->detach();
    m_speedBoard.reset();
    Cell_MapBase::deallocDelegate();
}

void Cell_Set_Compass::viewDidLoad() {
    Cell_MapBase::viewDidLoad();
    m_titleBar = SetTitleBar::make(*view(), "指南针", [this] { dealReturnBtn(); }, "首页", [this] { dealMaxReturnCell(); });

    m_y = static_cast<float>(baseHeight() + kHeadingUpOffset);
    m_CompassView = std::make_shared<Cell_TestView>(Rect(kBigX, m_y - 85, kBigSide, kBigSide));
    m_CompassView->setName("m_CompassView");
    m_CompassView->setTag(401);
    m_CompassView->setUserInteractionEnabled(false);
    m_compassImage = picture(Rect(0, 0, kBigSide, kBigSide), "m_compassImage", "compassBig.png", 402);
    m_compassPinImage = picture(Rect(0, 0, kBigSide, kBigSide), "m_compassPinImage", "compassPin.png", 403);
    m_CompassView->addSubview(m_compassImage);
    m_CompassView->addSubview(m_compassPinImage);

    const double smallY = Screen::isTall() ? kSmallYTall : kSmallY;
    m_CompassSmallView = std::make_shared<View>(Rect(kSmallX, smallY, kSmallSide, kSmallSide));
    m_CompassSmallView->setName("m_CompassSmallView");
    m_CompassSmallView->setTag(404);
    m_CompassSmallView->setUserInteractionEnabled(false);
    m_CompassSmallView->setHidden(true);
    m_compassSmallImage = picture(Rect(0, 0, kSmallSide, kSmallSide), "m_compassSmallImage", "compassSmall.png", 405);
    m_compassSmallPinImage =
        picture(Rect(0, 0, kSmallSide, kSmallSide), "m_compassSmallPinImage", "compassSmallPin.png", 406);
    m_CompassSmallView->addSubview(m_compassSmallImage);
    m_CompassSmallView->addSubview(m_compassSmallPinImage);

    // The two side pictures show only until the first follow state, when sdkMapState takes them
    // off the view.
    left = picture(Rect(30, 250, 40, 100), "left", "compass_left.png", 407);
    right = picture(Rect(250, 250, 40, 100), "right", "compass_right.png", 408);
    view()->addSubview(left);
    view()->addSubview(right);
    view()->addSubview(m_CompassView);
    view()->addSubview(m_CompassSmallView);

    m_angleShow = std::make_shared<Label>(Rect(110, 52, 100, 28));
    m_angleShow->setName("m_angleShow");
    m_angleShow->setTag(409);
    m_angleShow->setFont(Font::boldSystemFont(20));
    m_angleShow->setTextAlignment(TextAlignment::Center);
    m_angleShow->setBackgroundColor(Color::rgb(0xFFFFFF, 0.85f));
    view()->addSubview(m_angleShow);

    const double bottom = view()->bounds().size.height;
    m_carSpeedView = std::make_shared<Button>(Rect(10, bottom - 50, 90, 30));
    m_carSpeedView->setName("m_carSpeedView");
    m_carSpeedView->setTag(410);
    m_carSpeedView->setBackgroundColor(Color::rgb(0x24476F, 0.85f));
    m_carSpeedView->setAutoresizingMask(kFlexibleTopMargin);
    m_carSpeedView->addTarget(ControlEvent::TouchUpInside, [this] { goToSpeedCell(); });
    m_carSpeedLabel->setName("m_carSpeedLabel");
    m_carSpeedLabel->setTag(411);
    m_carSpeedLabel->setTextColor(Color::rgb(0xFFFFFF));
    m_carSpeedLabel->setFont(Font::boldSystemFont(16));
    m_carSpeedLabel->setTextAlignment(TextAlignment::Center);
    m_carSpeedLabel->setUserInteractionEnabled(false);
    // Fills the label now, so it does not stay blank until the next speed update.
    m_speedBoard->showTextSpeed();
    m_carSpeedView->addSubview(m_carSpeedLabel);
    view()->addSubview(m_carSpeedView);
}

void Cell_Set_Compass::bindME() {
    Cell_MapBase::bindME();
    SubscribeEvent_usEventID(EVENT_ID_HEADING_CHANGED, [this](const auto&) { angelChange(); });
}

void Cell_Set_Compass::viewWillAppear(bool animated) {
    Cell_MapBase::viewWillAppear(animated);
    // Read at each appearance, so a changed preference takes effect when the user comes back to
    // this screen.
    m_carSpeedView->setHidden(!UILib_UIDef::getIsShowSpeedBoard());
    RoadMatchingService::setCompassState(1);
    // These settings belong to the map and not to this screen, so viewWillDisappear has to turn
    // both gestures on again.
    MapInterface::setTapGestureState(0);
    MapInterface::setLongPressGestureState(0);
    // Shows the present heading at once instead of waiting for the first heading event.
    angelChange();
}

void Cell_Set_Compass::viewWillDisappear(bool animated) {
    Cell_MapBase::viewWillDisappear(animated);
    RoadMatchingService::setCompassState(0);
    MapInterface::setTapGestureState(1);
    MapInterface::setLongPressGestureState(kLongPressOn);
}

void Cell_Set_Compass::fristInCell() {
    Cell_MapBase::fristInCell();
    const MainMapInfo* info = UILib_UIDef::getMainMapInfo();
    // Missing map information and a scale of zero or less both fall back to the default scale.
    const int32_t scale = info && info->scaleLevel > 0 ? info->scaleLevel : kDefaultScale;
    MapInterface::returnUserLocation_state_animated(scale, kHeadingUp, true);
}

void Cell_Set_Compass::angelChange() {
    const double heading = LocationProvider::GetInstance().getGyroAngel();
    // The sign is reversed because the dial turns against the device: a heading of 90 turns it by
    // -90 degrees. The number shown keeps the plain heading with its fraction cut off, so 359.7
    // reads 359.
    rotateCompassImage(static_cast<float>(-heading));
    char text[32];
    std::snprintf(text, sizeof text, "%dº", static_cast<int>(heading));
    if (m_angleShow) m_angleShow->setText(text);
}

// In the large compass the dial turns under a fixed pin; in the small one the pin turns over a
// fixed dial. Both take the same angle, converted to radians: -90 degrees becomes about -1.57.
void Cell_Set_Compass::rotateCompassImage(float degrees) {
    const double radians = static_cast<double>(degrees) * std::numbers::pi / 180.0;
    if (m_compassImage) m_compassImage->setRotation(radians);
    if (m_compassSmallPinImage) m_compassSmallPinImage->setRotation(radians);
}

void Cell_Set_Compass::showTextSpeed() {
    if (m_speedBoard) m_speedBoard->showTextSpeed();
}

double Cell_Set_Compass::baseHeight() const { return Screen::isTall() ? kBaseTall : kBase; }

void Cell_Set_Compass::sdkMapState(uint32_t viewState) {
    const double a = baseHeight();
    // Bits 24 and 25 of the state choose the offset: 0x01000000 gives 1 and so no offset, other
    // values give 80. On a normal screen the top edge is then 230 - 85 = 145 or 310 - 85 = 225.
    const double b = ((viewState >> 24) & 0x3) == 1 ? 0 : kHeadingUpOffset;
    m_y = static_cast<float>(a + b - 85);
    // A shrunk compass has been scaled and centred in the corner by doUniteAnimation, so its frame
    // is left alone here.
    const bool shrunk = m_CompassView->scale() < 1.0;
    if (!shrunk) m_CompassView->setFrame(Rect(kBigX, m_y, kBigSide, kBigSide));
    m_y = static_cast<float>(a + b);
    // Following is tested first and wins if both bits are set.
    if (viewState & kMapViewFollow) {
        if (left) left->removeFromSuperview();
        if (right) right->removeFromSuperview();
        if (shrunk) SmallToBigFirst();
        Rect pin = m_compassPinImage->frame();
        pin.origin.x = 0;
        m_compassPinImage->setFrame(pin);
        m_compassPinImage->setHidden(false);
        m_CompassSmallView->setHidden(true);
        m_Animation = 0;
    } else if (viewState & kMapViewBrowse) {
        // Browse states may repeat while the map is dragged; m_Animation lets only the first one
        // after following start the shrink.
        if (m_Animation == 0) rightAndLeft();
        m_Animation = 1;
    }
}

// Wraps a step as a completion that holds the screen weakly: if the screen is gone when the
// transition ends, the step is skipped. The completion's bool is ignored, so the step also runs
// after an interrupted transition.
std::function<void(bool)> Cell_Set_Compass::whileAlive(void (Cell_Set_Compass::*step)()) {
    std::weak_ptr<ViewController> self = weak_from_this();
    return [self, step](bool) {
        if (auto screen = self.lock()) (static_cast<Cell_Set_Compass*>(screen.get())->*step)();
    };
}

void Cell_Set_Compass::SmallToBigFirst() {
    m_CompassSmallView->addTransition(flip(), whileAlive(&Cell_Set_Compass::fromSmallToBig));
    // Puts back the large dial picture that rightAndLeft replaced with the small one.
    m_compassImage->setImage(imageNamed("compassBig.png"));
}

void Cell_Set_Compass::fromSmallToBig() {
    View::animateWithDuration(kMoveSeconds, [this] {
        m_CompassView->setHidden(false);
        m_CompassSmallView->setHidden(true);
        m_CompassView->setScale(1.0);
        m_CompassView->setFrame(Rect(kBigX, m_y - 80, kBigSide, kBigSide));
    });
}

void Cell_Set_Compass::rightAndLeft() {
    ++m_shrinks;
    m_CompassView->addTransition(flip(), whileAlive(&Cell_Set_Compass::doUniteAnimation));
    m_compassImage->setImage(m_compassSmallImage->image());
}

void Cell_Set_Compass::doUniteAnimation() {
    const double y = Screen::isTall() ? kSmallYTall : kSmallY;
    // Half the side of the shrunk compass. Centring it at kSmallX + half and y + half puts its top
    // left corner at kSmallX and y, exactly where the small view lies, so swapping the two at the
    // end shows no jump.
    const double half = kBigSide * kSmallScale / 2;
    std::weak_ptr<ViewController> self = weak_from_this();
    View::animateWithDuration(
        kMoveSeconds,
        [this, y, half] {
            m_CompassView->setScale(kSmallScale);
            m_CompassView->setCenter(Point(kSmallX + half, y + half));
        },
        [self](bool) {
            auto screen = self.lock();
            if (!screen) return;
            auto* compass = static_cast<Cell_Set_Compass*>(screen.get());
            // Browsing may have ended while it moved.
            if (compass->m_Animation == 0) return;
            compass->m_CompassView->setHidden(true);
            compass->m_CompassSmallView->setHidden(false);
        });
}

void Cell_Set_Compass::goToSpeedCell() {
    // Nothing is pushed when the factory returns no screen.
    if (auto screen = CellFactory::Instance().makeCell("Cell_Set_SpeedMeasure")) pushToViewController_animated(screen, true);
}

void Cell_Set_Compass::dealReturnBtn() { returnLastCell(true); }

void Cell_Set_Compass::dealMaxReturnCell() { Cell_MapBase::MaxReturnCell(false); }
