// The block supply's threads against what happens around them: clears while a block is
// built, a turned map that covers more blocks than the label pool's limit, a thread the
// system could not start at once, and the process ending with label textures in memory.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "MapTestEnv.h"
#include "SupplyTestEnv.h"
#include "edbfixture/TempFolder.h"
#include "map/block/ElementData.h"
#include "map/block/MapViewDataParse.h"
#include "map/data/BMKMapDataMng.h"
#include "map/data/BlockWorker.h"
#include "map/data/MapDataHooks.h"
#include "map/data/MapViewDataParseControl.h"
#include "map/data/MemoryDataPool.h"
#include "map/data/NetDataControl.h"
#include "map/data/SqliteDataPool.h"
#include "map/data/TextureDataPool.h"
#include "map/labels/PointGraphicData.h"
#include "wait/WaitFor.h"

namespace {

// Text data of a block, made at once.
std::shared_ptr<MapViewDataParse> textOf(const MapViewDataParse& view) {
    auto text = std::make_shared<MapViewDataParse>();
    text->pcBlockId = view.pcBlockId;
    return text;
}

// What happens on the main thread while the parse thread builds text data.
std::function<void()> g_duringTextBuild;
std::shared_ptr<MapViewDataParse> textOfWhileSomethingHappens(const MapViewDataParse& view) {
    if (g_duringTextBuild) g_duringTextBuild();
    return textOf(view);
}

// Stores and pools of their own, with thread-less parse and download driven by the test.
class SupplyThreadTest : public ::testing::Test {
  protected:
    void TearDown() override { g_duringTextBuild = nullptr; }

    supplytest::SupplyHooks hooks_;
    edbfixture::TempFolder folder_;
    SqliteDataPool stores_{(maptest::bundleDir() / "mapview").string(), folder_.file("cache")};
    MemoryDataPool memory_;
    NetDataControl download_{stores_, false};
    MapViewDataParseControl parse_{stores_, memory_, download_, false};
    BMKMapDataMng manager_{stores_, memory_, download_, parse_};
};

// Labels take the day or night style of the moment they are built, and a block the state
// a store had when it was read: whatever was built before a clear is not stored after it.
// The request is done with, and a redraw makes the next frame ask for the block again.
TEST_F(SupplyThreadTest, WhatWasBuiltBeforeAClearIsNotStoredAfterIt) {
    struct Case {
        const char* name;
        int type;
        void (BMKMapDataMng::*clear)();
    };
    const Case cases[] = {
        {"day or night switched while labels are built", MemoryDataPool::kTextData,
         &BMKMapDataMng::clearTextureMemData},
        {"memory cleared while labels are built", MemoryDataPool::kTextData, &BMKMapDataMng::clearMemData},
        {"memory cleared while a block is parsed", MemoryDataPool::kViewData, &BMKMapDataMng::clearMemData},
        {"cache emptied while a block is parsed", MemoryDataPool::kViewData, &BMKMapDataMng::clearViewData},
    };
    ASSERT_TRUE(stores_.hasReadOnlyStore());
    MapData_SetPointPass(textOfWhileSomethingHappens);
    const BlockID id = supplytest::viewBlocks().front();
    auto build = [&](int type) {
        parse_.addReqParseBlockID_Type(id, type);
        type == MemoryDataPool::kViewData ? parse_.parseData() : parse_.parsePointData();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manager_.clearMemData();
        if (c.type == MemoryDataPool::kTextData) {
            build(MemoryDataPool::kViewData);
            ASSERT_NE(nullptr, memory_.getDataByBlockID_Type(id, MemoryDataPool::kViewData));
            g_duringTextBuild = [&] { (manager_.*c.clear)(); };
        } else {
            // The parse thread asks for the view after it has begun the request.
            supplytest::onNextViewQuery([&] { (manager_.*c.clear)(); });
        }
        const int redraws = supplytest::redrawCount();
        build(c.type);
        g_duringTextBuild = nullptr;
        EXPECT_EQ(nullptr, memory_.getDataByBlockID_Type(id, c.type));
        EXPECT_FALSE(parse_.parsing().has_value());
        EXPECT_EQ(redraws + 1, supplytest::redrawCount());

        // Asked for again, it is built in the new state and stored.
        build(MemoryDataPool::kViewData);
        if (c.type == MemoryDataPool::kTextData) build(MemoryDataPool::kTextData);
        EXPECT_NE(nullptr, memory_.getDataByBlockID_Type(id, c.type));
    }
}

// Following with heading up, the map searches the screen plus a third each way: up to 24
// blocks at levels 4 and 5, more than the 20 the label pool holds. Labels of every block
// on screen stay, so that frames stop asking for them instead of building them for ever.
TEST_F(SupplyThreadTest, LabelsOfEveryBlockOfATurnedMapStay) {
    const int32_t scale = 25000;
    const int32_t width = static_cast<int32_t>(640 + 640 / 3.0), height = static_cast<int32_t>(960 + 960 / 3.0);
    const GeoLocation crowded = supplytest::crowdedCentre(scale, width, height);
    supplytest::setView(crowded.longitude, crowded.latitude, scale);
    supplytest::setSearchSize(width, height);
    const std::vector<BlockID> onScreen = supplytest::viewBlocks();
    ASSERT_GT(onScreen.size(), MemoryDataPool::kTextLimit);
    for (const BlockID& id : onScreen) {
        auto view = std::make_shared<MapViewDataParse>();
        view->pcBlockId = id;
        memory_.saveDataToMemory_Type(view, MemoryDataPool::kViewData);
    }
    MapData_SetPointPass(textOf);

    // Frames ask for the labels of the blocks on screen until they have them all.
    for (int frame = 0; frame < 3 && manager_.getTextData(onScreen).size() < onScreen.size(); ++frame)
        parse_.parsePointData();
    EXPECT_EQ(onScreen.size(), manager_.getTextData(onScreen).size());
    EXPECT_TRUE(parse_.queued(MemoryDataPool::kTextData).empty());

    // Once the view is plain again, the next block stored takes the pool back to its limit.
    auto another = std::make_shared<MapViewDataParse>();
    another->pcBlockId = BlockID(4, 1, 1);
    ASSERT_TRUE(memory_.saveBuiltData(another, MemoryDataPool::kTextData,
                                      memory_.generation(MemoryDataPool::kTextData), 0));
    EXPECT_EQ(MemoryDataPool::kTextLimit, memory_.count(MemoryDataPool::kTextData));
}

TEST(BlockWorker, AThreadThatCouldNotStartStartsWithTheNextEvent) {
    std::atomic<int> passes{0};
    BlockWorker worker(BlockWorker::ownEventName(), [&] { ++passes; });
    BlockWorker::failThreadStartsForTest(1);
    worker.start();
    worker.sendEvent(BlockWorker::kWorkBit);
    EXPECT_TRUE(pellox::test::waitFor([&] { return passes.load() == 1; }));
    // A worker that runs without its thread (the tests' own) is never started by an event.
    std::atomic<int> idle{0};
    BlockWorker threadless(BlockWorker::ownEventName(), [&] { ++idle; });
    threadless.sendEvent(BlockWorker::kWorkBit);
    worker.sendEvent(BlockWorker::kWorkBit);
    EXPECT_TRUE(pellox::test::waitFor([&] { return passes.load() == 2; }));
    EXPECT_EQ(0, idle.load());
}

// The supply stops its threads and drops its pools when the process ends, after every
// static made later than the supply is gone: the first frame uses the texture list only
// after start-up made the supply. Label textures dropped then still have a list to go to.
TEST(SupplyThreadDeathTest, LabelsDroppedAtExitHandTheirTexturesToALiveList) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            BMKMapDataMng::Instance()->setIsNotUserAppData();
            TextureDataPool::Instance()->saveData(1, 5);
            auto text = std::make_shared<MapViewDataParse>();
            text->pcBlockId = BlockID(1, 1, 1);
            ElementData layer;
            auto labels = std::make_shared<PointGraphicData>(text->pcBlockId);
            labels->textureIndex = 7;
            layer.elementDataArray.push_back(std::move(labels));
            text->elementDataArray.push_back(std::move(layer));
            MemoryDataPool::Instance()->saveDataToMemory_Type(std::move(text), MemoryDataPool::kTextData);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
