/*
 * Measures a path of nodes on the map and shows its total length and last segment. A tap or the
 * add button leads to addOneMeasureNode, which draws the node and line, has the new segment
 * computed and then records the point. Nodes and segments live in vectors paired with counters,
 * and the counters are what holds: deleting or clearing only lowers them, and the next add cuts
 * the stale tail off. The running total is stored for each segment, so that a delete can step back
 * without adding up again.
 */
#include "screens/settings/Cell_Set_DistanceMeasure.h"

#include <cmath>
#include <cstdio>

#include "matching/records/GEOHelper.h"
#include "overlay/base/BMKOverlayBase.h"
#include "overlay/facade/MapInterface.h"
#include "overlay/texture/BMKOverlayTextureMng.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

using namespace pellox::ui;

namespace {

// Top edge of the three buttons on an ordinary screen and, below, on a tall one.
constexpr double kButtonsY = 375;
constexpr double kButtonsYTall = 465;
constexpr double kLabelFont = 17;
constexpr int kLongPressOn = 16;


std::string format(const char* pattern, double value) {
    char text[32];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// The cast drops the fraction instead of rounding, so 999.9 metres reads "999m".
std::string metresText(float metres) {
    char text[32];
    std::snprintf(text, sizeof text, "%dm", static_cast<int>(metres));
    return text;
}

std::shared_ptr<Label> distanceLabel(const Rect& frame, const std::string& name, int tag) {
    auto label = std::make_shared<Label>(frame);
    label->setName(name);
    label->setTag(tag);
    label->setFont(Font::systemFont(kLabelFont));
    label->setTextColor(Color::rgb(0x1A1A1A));
    label->setBackgroundColor(Color::rgb(0xFFFFFF, 0.85f));
    return label;
}

// Shrinks or widens the label to its text plus 2 points, keeping its origin, so the half-clear
// background covers no more map than needed.
void fitToText(Label& label) {
    const Size text = label.sizeThatFits(Size(1000, 100));
    Rect frame = label.frame();
    frame.size = Size(text.width + 2, text.height);
    label.setFrame(frame);
}

}  // namespace

// Exactly 1000 metres still reads "1000m"; 1500 reads "1.5km". Totals above 9999.9 km all show the
// same capped text, which segmentText does not do.
std::string Cell_Set_DistanceMeasure::totalText(float metres) {
    if (metres > 1000) {
        const double km = static_cast<double>(metres) / 1000.0;
        return km - 9999.9 > 0 ? std::string(">9999.9km") : format("%.1fkm", km);
    }
    return metresText(metres);
}

std::string Cell_Set_DistanceMeasure::segmentText(float metres) {
    return metres > 1000 ? format("%.1fkm", static_cast<double>(metres) / 1000.0) : metresText(metres);
}

void Cell_Set_DistanceMeasure::initMemberVal() {
    Cell_MapBase::initMemberVal();
    pstMeasureNote.clear();
    pfSegmentationDistance.clear();
    pfTotalDistance.clear();
    iMeasureNoteCnt = 0;
    iSegmentCnt = 0;
    fTotalDistance = 0;
    previousPoint = GeoLocation();
}

void Cell_Set_DistanceMeasure::viewDidLoad() {
    Cell_MapBase::viewDidLoad();
    m_titleBar = SetTitleBar::make(*view(), "测距离", [this] { dealReturnButton(); }, "首页",
                                   [this] { dealBackHomeButton(); });
    auto caption = [this](const Rect& frame, const std::string& text) {
        auto label = std::make_shared<Label>(frame);
        label->setText(text);
        label->setFont(Font::systemFont(14));
        label->setBackgroundColor(Color::rgb(0xFFFFFF, 0.85f));
        view()->addSubview(label);
    };
    caption(Rect(35, 52, 60, 22), "总距离：");
    caption(Rect(35, 78, 60, 22), "本段：");
    m_totalDistance = distanceLabel(Rect(95, 52, 60, 22), "totalDistance", 301);
    m_lastDistance = distanceLabel(Rect(95, 78, 60, 22), "lastDistance", 302);
    view()->addSubview(m_totalDistance);
    view()->addSubview(m_lastDistance);

    // The buttons start at the origin; placeButtons gives them their real places once all three
    // exist.
    auto button = [this](const std::string& name, int tag, const std::string& title, void (Cell_Set_DistanceMeasure::*action)()) {
        auto b = std::make_shared<Button>(Rect(0, 0, 40, 80));
        b->setName(name);
        b->setTag(tag);
        b->setTitle_forState(title, kControlStateNormal);
        b->setBackgroundColor(Color::rgb(0x3A6EA5, 0.9f));
        b->addTarget(ControlEvent::TouchUpInside, [this, action] { (this->*action)(); });
        view()->addSubview(b);
        return b;
    };
    m_deleteMeatureNode = button("deleteMeatureNode", 311, "删除", &Cell_Set_DistanceMeasure::deleteMeasureNode);
    m_celarMeatureNode = button("celarMeatureNode", 312, "清除", &Cell_Set_DistanceMeasure::clearMeasureNode);
    m_addMeatureNode = button("addMeatureNode", 313, "添加", &Cell_Set_DistanceMeasure::addMeasureNode);
    placeButtons(Screen::isTall() ? kButtonsYTall : kButtonsY);
    // Gives both value labels their first text and size.
    setDistance(0);
}

void Cell_Set_DistanceMeasure::placeButtons(double y) {
    // An orientation call may come before the view is loaded. The delete button is made first and
    // placeButtons is called after all three, so testing one is enough.
    if (!m_deleteMeatureNode) return;
    m_deleteMeatureNode->setFrame(Rect(10, y, 40, 80));
    m_celarMeatureNode->setFrame(Rect(60, y, 40, 80));
    m_addMeatureNode->setFrame(Rect(110, y, 40, 80));
}

void Cell_Set_DistanceMeasure::portraitActorPostion(int /*orientation*/) { placeButtons(kButtonsY); }

void Cell_Set_DistanceMeasure::portraitActorPostionInIOS6(int /*orientation*/) { placeButtons(kButtonsYTall); }

// While this screen shows, a tap on the map places a node and long presses are off;
// viewDidDisappear sets both back and takes the line and nodes off the map.
void Cell_Set_DistanceMeasure::viewWillAppear(bool animated) {
    Cell_MapBase::viewWillAppear(animated);
    MapInterface::setTapGestureMeasureActionState(1);
    MapInterface::setLongPressGestureState(0);
}

void Cell_Set_DistanceMeasure::viewDidDisappear(bool animated) {
    Cell_MapBase::viewDidDisappear(animated);
    MapInterface::removeSingleLineDataByType(kMeasureLineType);
    MapInterface::removeOverlayByType(kMeasureNodeType);
    MapInterface::setTapGestureMeasureActionState(0);
    MapInterface::setLongPressGestureState(kLongPressOn);
}

void Cell_Set_DistanceMeasure::tapMeasureAction(const GeoLocation& coordinate) { addOneMeasureNode(coordinate); }

void Cell_Set_DistanceMeasure::addMeasureNode() { addOneMeasureNode(MapInterface::getMapCenterPoint()); }

void Cell_Set_DistanceMeasure::addOneMeasureNode(const GeoLocation& coordinate) {
    // Adding the last node again, as when the add button is pressed twice over an unmoved map,
    // would make a segment of length 0. Only the last node is compared, so a path may return to an
    // earlier one.
    if (coordinate.longitude == previousPoint.longitude && coordinate.latitude == previousPoint.latitude) return;
    MapInterface::addSingleLinePoint_category(coordinate, kMeasureLineType);
    auto node = std::make_shared<BMKOverlayBase>();
    // The counter is raised only at the end of this method, so 0 here still means the first node,
    // which gets an icon of its own.
    node->setUlIconKind(iMeasureNoteCnt == 0 ? kMeasureFirstNodeKind : kMeasureLastNodeKind);
    node->setCoor(coordinate);
    MapInterface::addOneOverlay_category(node, kMeasureNodeType);
    // Must run before previousPoint moves on, or the segment would be measured from the new node
    // to itself.
    calcMeasureDistance_endPoint(previousPoint, coordinate);
    previousPoint = coordinate;
    // Cuts off points left by deletes. With three points stored and one deleted the counter is 2,
    // so the list shrinks to 2 and the new point lands at index 2.
    pstMeasureNote.resize(static_cast<size_t>(iMeasureNoteCnt));
    pstMeasureNote.push_back(coordinate);
    ++iMeasureNoteCnt;
    MapInterface::drawMapInterFace();
}

void Cell_Set_DistanceMeasure::calcMeasureDistance_endPoint(const GeoLocation& previous, const GeoLocation& end) {
    float d = 0;
    // A zero coordinate in previous means there is no node to measure from: no segment is stored
    // and the last distance shows 0.
    if (previous.longitude != 0 && previous.latitude != 0) {
        d = static_cast<float>(
            GEOHelper::calcDistanceOnEarth(previous.longitude, previous.latitude, end.longitude, end.latitude));
        fTotalDistance += d;
        // Both lists are cut to the live segments first, so that index iSegmentCnt is where the
        // new values go.
        pfTotalDistance.resize(static_cast<size_t>(iSegmentCnt));
        pfSegmentationDistance.resize(static_cast<size_t>(iSegmentCnt));
        pfTotalDistance.push_back(fTotalDistance);
        pfSegmentationDistance.push_back(d);
        ++iSegmentCnt;
    }
    setDistance(d);
}

// Steps back by one node using the stored totals. With segments of 300 and 500 metres the totals
// are 300 and 800; one delete leaves a single segment, so both labels show 300, and a second
// delete shows 0 with one node left.
void Cell_Set_DistanceMeasure::deleteMeasureNode() {
    fTotalDistance = 0;
    MapInterface::deleteLastSingleLinePoint(kMeasureLineType);
    MapInterface::deleteLastOverlay(kMeasureNodeType);
    float shown = 0;
    if (iSegmentCnt > 0) {
        --iSegmentCnt;
        if (iSegmentCnt > 0) {
            fTotalDistance = pfTotalDistance[static_cast<size_t>(iSegmentCnt - 1)];
            shown = pfSegmentationDistance[static_cast<size_t>(iSegmentCnt - 1)];
        }
    }
    // With no nodes left there is nothing to show or redraw.
    if (iMeasureNoteCnt <= 0) {
        previousPoint = GeoLocation();
        return;
    }
    --iMeasureNoteCnt;
    previousPoint = iMeasureNoteCnt > 0 ? pstMeasureNote[static_cast<size_t>(iMeasureNoteCnt - 1)] : GeoLocation();
    setDistance(shown);
    upDataMapCenterByLastMeasureNote();
    MapInterface::drawMapInterFace();
}

// Recentres the map on the last remaining node, but only when that node lies outside the visible
// map.
void Cell_Set_DistanceMeasure::upDataMapCenterByLastMeasureNote() {
    if (iMeasureNoteCnt <= 0) return;
    const GeoLocation last = pstMeasureNote[static_cast<size_t>(iMeasureNoteCnt - 1)];
    // Points of the facade are pixels from the view's centre, y up.
    const GeoPoint p = MapInterface::convertPointFromCoordinate(last);
    const pellox::gfx::Rect frame = MapInterface::getMapViewFrame();
    // The frame is scaled to pixels to match the point: a width of 320 at scale 2 gives a half
    // width of 320 pixels, so a node at x = 330 moves the map.
    const double halfWidth = frame.size.width * Screen::scale() / 2;
    const double halfHeight = frame.size.height * Screen::scale() / 2;
    if (std::fabs(p.fX) > halfWidth || std::fabs(p.fY) > halfHeight) MapInterface::upDataCenPoint(last);
}

// Resetting the counters is enough; the vectors keep their old entries until the next add cuts
// them.
void Cell_Set_DistanceMeasure::clearMeasureNode() {
    MapInterface::removeSingleLineDataByType(kMeasureLineType);
    MapInterface::removeOverlayByType(kMeasureNodeType);
    fTotalDistance = 0;
    iSegmentCnt = 0;
    iMeasureNoteCnt = 0;
    previousPoint = GeoLocation();
    setDistance(0);
    MapInterface::drawMapInterFace();
}

// The total is read from fTotalDistance, so callers must update that first; only the last segment
// is passed in. Does nothing before the labels exist.
void Cell_Set_DistanceMeasure::setDistance(float lastSegment) {
    if (!m_totalDistance) return;
    m_totalDistance->setText(totalText(fTotalDistance));
    m_lastDistance->setText(segmentText(lastSegment));
    fitToText(*m_totalDistance);
    fitToText(*m_lastDistance);
}

void Cell_Set_DistanceMeasure::dealReturnButton() { returnLastCell(true); }

void Cell_Set_DistanceMeasure::dealBackHomeButton() { MaxReturnCell(false); }
