// The overlay manager's groups: bubble groups with their graphics, line and single-line
// groups, the measuring line and its nodes through the manager, the popup record, and the
// main-thread rule.
#include <gtest/gtest.h>

#include <thread>

#include "OverlayTestEnv.h"
#include "map/labels/PointGraphicData.h"
#include "overlay/line/BMKLineOverlay.h"
#include "overlay/line/BMKSingleLineOverlay.h"
#include "overlay/manager/BMKOverlayType.h"
#include "overlay/popup/BMKPopupOverlay.h"
#include "overlay/texture/BMKOverlayTextureMng.h"

namespace {

using namespace overlaytest;

// Empty overrides let a line group hold entries to be counted without geometry or drawing.
class NoLine : public BMKLineOverlay {
  public:
    void makeOverlayLineBkgDataTest_drawParams(const MapViewDrawPar&, const ShaderDrawPar&) override {}
    void drawOverlaylineBkgTest_roadWidth(const MapViewDrawPar&, const ShaderDrawPar&, float) override {}
    void makeLineTextureVertexDatasTest_drawParams(const MapViewDrawPar&) override {}
    void drawOverlayLineTest_roadWidth(const MapViewDrawPar&, const ShaderDrawPar&, float) override {}
};

// The manager is one instance for the whole process; the suite's reset round a case is what lets
// several cases file under keys 10 and 11 and still start from nothing.
class OverlayMngTest : public OverlaySuite {
  protected:
    BMKOverlayMng& manager = BMKOverlayMng::Instance();
};

TEST_F(OverlayMngTest, BubbleGroupsGrowPerKeyAndUnknownKeysAreNoError) {
    // A lookup of a key that was never filed answers nullptr and not an empty list, so callers
    // have to test the pointer first.
    EXPECT_EQ(manager.getBubbleOverlayData(10), nullptr);
    EXPECT_EQ(manager.getBubbleGraphicData(10), nullptr);
    manager.removeAnnotationsByType(10);  // nothing to remove

    const auto a = overlayAt(kStarPin, "A");
    const auto b = overlayAt(kStarPin, "B", 100);
    manager.addBubbleData_datas(10, {a});
    manager.addBubbleData_datas(10, {b});
    ASSERT_NE(manager.getBubbleOverlayData(10), nullptr);
    // The second call for key 10 appends in filing order, and the group holds the very overlays
    // passed in, since the lists compare shared pointers.
    EXPECT_EQ(*manager.getBubbleOverlayData(10), (OverlayList{a, b}));
    EXPECT_EQ(manager.getBubbleGraphicData(10), nullptr) << "the writer builds the graphics";

    // One call covers the whole key: the two overlays become two arTxtData entries inside a single
    // PointGraphicData, so the graphics list has size 1, not 2.
    BMKOverlayBase::makeBubbleGraphicData(10);
    ASSERT_NE(manager.getBubbleGraphicData(10), nullptr);
    ASSERT_EQ(manager.getBubbleGraphicData(10)->size(), 1u);
    EXPECT_EQ(manager.getBubbleGraphicData(10)->front()->arTxtData.size(), 2u);
}

TEST_F(OverlayMngTest, AnIndexOutsideTheGroupGivesNothing) {
    manager.addBubbleData_datas(11, {overlayAt(kStarPin, "A"), overlayAt(kStarPin, "B")});
    struct Case {
        int32_t key;
        int64_t index;
        const char* title;  // nullptr: nothing
    };
    // Index 2 is one past the end of a group of two. 1 << 40 has zero in its low 32 bits, so an
    // index cut to 32 bits would become 0 and find "A"; it has to be checked at its full width.
    // Key 12 has no group at all.
    for (const Case& c : {Case{11, 0, "A"}, Case{11, 1, "B"}, Case{11, 2, nullptr}, Case{11, -1, nullptr},
                          Case{11, int64_t{1} << 40, nullptr}, Case{12, 0, nullptr}}) {
        const auto overlay = manager.getOnePOIOverlay_index(c.key, c.index);
        if (c.title) {
            ASSERT_NE(overlay, nullptr) << c.key << "/" << c.index;
            EXPECT_EQ(overlay->strTitle(), c.title);
        } else {
            EXPECT_EQ(overlay, nullptr) << c.key << "/" << c.index;
        }
    }
}

TEST_F(OverlayMngTest, RemovingTheLastGroupDropsGraphicsFiledWithoutAGroup) {
    fileGroup(10, {overlayAt(kStarPin, "A")});
    fileGroup(11, {overlayAt(kStarPin, "B")});
    manager.graphicBubbleDatas()[5] = {std::make_shared<PointGraphicData>()};  // graphics without a group

    manager.removeAnnotationsByType(10);
    EXPECT_EQ(manager.getBubbleOverlayData(10), nullptr);
    EXPECT_EQ(manager.getBubbleGraphicData(10), nullptr);
    EXPECT_NE(manager.getBubbleGraphicData(5), nullptr) << "another group is still filed";

    manager.removeAnnotationsByType(11);
    // Key 11 held the last overlay group, so its removal also sweeps out key 5's graphics, which
    // no removal call named.
    EXPECT_TRUE(manager.graphicBubbleDatas().empty());
}

TEST_F(OverlayMngTest, RemovingAllBubblesKeepsLinesAndSingleLines) {
    fileGroup(4, {overlayAt(kStarPin, "A")});
    // Key 4 now names a bubble group and a line group: the kinds are stored apart, so removing the
    // bubbles leaves both lines, one from each call, in place.
    manager.addGraphicLineData_datas(4, {std::make_shared<NoLine>()});
    manager.addGraphicLineData_datas(4, {std::make_shared<NoLine>()});
    manager.addSingleLinePoint_category(GeoLocation(kLon, kLat), kOverlayGuideLine);

    manager.removeAllAnnotations();
    EXPECT_TRUE(manager.poiOverlayDatas().empty());
    EXPECT_TRUE(manager.graphicBubbleDatas().empty());
    ASSERT_NE(manager.getLineGraphicData(4), nullptr);
    EXPECT_EQ(manager.getLineGraphicData(4)->size(), 2u);
    EXPECT_NE(manager.getSigleLineGraphicData(kOverlayGuideLine), nullptr);

    manager.removeLineDataByType(4);
    manager.removeSigleLineDataByType(kOverlayGuideLine);
    EXPECT_EQ(manager.getLineGraphicData(4), nullptr);
    EXPECT_EQ(manager.getSigleLineGraphicData(kOverlayGuideLine), nullptr);
}

TEST_F(OverlayMngTest, MeasuringPointsGoToTheKeysFirstLine) {
    manager.deleteLastSingleLinePoint(kOverlayMeasureLine);  // no group: nothing
    manager.addSingleLinePoint_category(GeoLocation(kLon, kLat), kOverlayMeasureLine);
    // This pointer is read again after more adds and a delete, so those must change the group in
    // place and not file a new list under the key.
    const SingleLineList* group = manager.getSigleLineGraphicData(kOverlayMeasureLine);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->size(), 1u);
    EXPECT_EQ(group->front()->iPositionCnt(), 1) << "a new line holding the point";

    manager.addSingleLinePoint_category(GeoLocation(kLon + 500, kLat), kOverlayMeasureLine);
    manager.addSingleLinePoint_category(GeoLocation(kLon + 500, kLat), kOverlayMeasureLine);  // twice in a row
    EXPECT_EQ(group->size(), 1u);
    // The counts go 1, 2, 2: the repeated place is dropped, so a single delete is enough to bring
    // the line back to its first point.
    EXPECT_EQ(group->front()->iPositionCnt(), 2);
    manager.deleteLastSingleLinePoint(kOverlayMeasureLine);
    EXPECT_EQ(group->front()->iPositionCnt(), 1);
}

TEST_F(OverlayMngTest, DeletingTheLastNodeLeavesItsOverlayAndAddingAppendsBoth) {
    auto node = [](uint32_t kind, int32_t dx) { return overlayAt(kind, "", dx, 0, false); };
    manager.deleteLastOverlay(kOverlayMeasureNodes);  // no graphics: nothing
    // Unlike addBubbleData_datas, this call builds the graphics as well: no makeBubbleGraphicData
    // follows, yet both nodes are found in one PointGraphicData.
    manager.addOneOverlay_category(node(kMeasureFirstNodeKind, 0), kOverlayMeasureNodes);
    manager.addOneOverlay_category(node(kMeasureLastNodeKind, 300), kOverlayMeasureNodes);
    const BubbleGraphicList* graphics = manager.getBubbleGraphicData(kOverlayMeasureNodes);
    ASSERT_NE(graphics, nullptr);
    ASSERT_EQ(graphics->size(), 1u);
    EXPECT_EQ(BMKOverlayTextureMng::nodeCount(*graphics->front()), 2u);

    // The graphics lose a node and the group does not. From here the counts differ, 1 node against
    // 2 overlays, then 2 against 3 after the next add, so a node's index can't serve as an index
    // into the overlays.
    manager.deleteLastOverlay(kOverlayMeasureNodes);
    EXPECT_EQ(BMKOverlayTextureMng::nodeCount(*graphics->front()), 1u);
    EXPECT_EQ(manager.getBubbleOverlayData(kOverlayMeasureNodes)->size(), 2u) << "the overlay stays filed";

    manager.addOneOverlay_category(node(kMeasureLastNodeKind, 600), kOverlayMeasureNodes);
    EXPECT_EQ(BMKOverlayTextureMng::nodeCount(*graphics->front()), 2u);
    EXPECT_EQ(manager.getBubbleOverlayData(kOverlayMeasureNodes)->size(), 3u);
}

TEST_F(OverlayMngTest, ThePopupRecordKeepsTheLastFillUntilDeleted) {
    BMKPopupOverlay& popup = manager.popupOverlay();
    EXPECT_EQ(popup.getPopupClassCode(), 0u);
    EXPECT_EQ(popup.getPopupTitle(), "");

    auto item = [](uint32_t kind, const std::string& title, int32_t dx) {
        TxtGraphicData source;
        source.sKind = kind;
        source.sGraphicKind = 0x2080;
        source.strFullTxt = title;
        source.stIconSize = {28, 36};
        // The checks below rely on this order: the icon part is arSubTxts[0] and the text part is
        // arSubTxts[1].
        for (int type : {kSubTxtIcon, kSubTxtPlain}) {
            auto part = std::make_shared<SubTxtData>();
            part->txtType = type;
            part->sPointX = kLon + dx;
            part->sPointY = kLat;
            part->iSubDataCode = type == kSubTxtIcon ? 0xC0100005 : 0;
            part->bDispTxtData = 1;
            part->strText = type == kSubTxtPlain ? title : "";
            source.arSubTxts.push_back(part);
        }
        return source;
    };
    const TxtGraphicData first = item(0xC0100011, "第一", 10);
    manager.makeOverlayPopup_bLines(first, false);
    // The second fill replaces the first instead of joining it, so one entry remains with the
    // second item's code and title. The source sets no position outside its parts, so the popup's
    // point at kLon + 20 comes from them.
    manager.makeOverlayPopup_bLines(item(0xC0100012, "第二", 20), true);
    ASSERT_NE(popup.popupData(), nullptr);
    ASSERT_EQ(popup.popupData()->arTxtData.size(), 1u);
    const TxtGraphicData& shown = *popup.popupData()->arTxtData.front();
    EXPECT_EQ(popup.getPopupClassCode(), 0xC0100012u);
    EXPECT_EQ(popup.getPopupTitle(), "第二");
    EXPECT_EQ(popup.getPopupPoint(), GeoLocation(kLon + 20, kLat));
    EXPECT_TRUE(shown.bIsDispText);
    EXPECT_EQ(shown.sGraphicKind, 0x2080u);
    ASSERT_EQ(shown.arSubTxts.size(), 2u);
    EXPECT_EQ(shown.arSubTxts[0]->iSubDataCode, 0xC0100005);
    EXPECT_EQ(shown.arSubTxts[1]->strText, "第二");
    EXPECT_NE(shown.arSubTxts[0], first.arSubTxts[0]) << "the parts are copies";

    const auto overlay = overlayAt(kStarPin, "第二", 20);
    manager.setOverlayOfPopup(overlay);
    EXPECT_EQ(popup.baseOverlay(), overlay);
    manager.deleteOverlayPopup();
    EXPECT_EQ(popup.popupData(), nullptr);
    EXPECT_EQ(popup.baseOverlay(), nullptr);
}

#ifndef NDEBUG
TEST_F(OverlayMngTest, UseOffTheMainThreadStopsADebugBuild) {
    // The threadsafe style runs the test binary afresh for the death statement instead of going on
    // from a bare fork, where other threads of the parent would be gone.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The call dies in a child process, so this process's manager is untouched, and the text is
    // matched against the child's stderr. The join keeps the child in the block until the writer
    // has run.
    EXPECT_DEATH(
        {
            std::thread writer([] { BMKOverlayMng::Instance().removeAnnotationsByType(kOverlayNameSearch); });
            writer.join();
        },
        "removeAnnotationsByType called off the main thread");
}
#endif

}  // namespace
