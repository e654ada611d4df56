/*
 * Drives the road-network prefetch, matching's block requests and the map's block supply along a
 * route, one fix per step, against a test server. The road prefetch reports to the relay, which
 * records the event and hands it to the map prefetch. Road blocks fetched for matching are told
 * apart by the order of work within a step, so that order is part of the measurement. The view
 * position is process-wide, so only one drive at a time should follow the view.
 */
#include "prefetch/PrefetchDrive.h"

#include <atomic>

#include "map/data/BMKMapDataMng.h"
#include "map/data/MapDataHooks.h"
#include "map/data/MapViewDataParseControl.h"
#include "map/data/MemoryDataPool.h"
#include "map/data/NetDataControl.h"
#include "map/data/SqliteDataPool.h"
#include "map/grid/MapScreen.h"
#include "map/grid/ViewLibrary.h"
#include "map/prefetch/MapDataPrefetchMng.h"
#include "matching/prefetch/DataPrefetch.h"
#include "matching/prefetch/DataPrefetchListener.h"
#include "matching/prefetch/PrefetchDistances.h"
#include "matching/records/LocationInt.h"
#include "matching/store/MemoryData.h"
#include "matching/store/NetWork.h"
#include "matching/store/SqlitePool.h"

namespace prefetchdrive {
namespace {

// The view the block supply judges view requests by: at the car.
std::atomic<int32_t> g_viewLon{0}, g_viewLat{0}, g_viewScale{200};
MapDataView carView() {
    return MapDataView{g_viewLon.load(), g_viewLat.load(), g_viewScale.load()};
}

}  // namespace

// Passes what the road-network prefetch tells on to the map's prefetch, as the matching
// service does, and keeps when it told it.
class Drive::Relay : public DataPrefetchListener {
  public:
    // Keeps a reference to the drive, which owns the relay and has to outlive it.
    explicit Relay(Drive& drive) : drive_(drive) {}
    void routeChange(uint8_t hasRoute) override {
        drive_.routeChanges_.push_back(hasRoute);
        drive_.mapPrefetch_->routeChange(hasRoute);
    }
    void receiveRect(const std::vector<GeoRect>& rects) override {
        // along_ was set at the start of the running step, so each entry tells how far along the
        // route the car was when the rectangles came.
        drive_.prefetchedAt_.push_back(drive_.along_);
        drive_.mapPrefetch_->receiveRect(rects);
    }

  private:
    Drive& drive_;
};

// Built from the bottom up: each object takes pointers or references to those made before it, so
// the order can't be changed freely. The road prefetch comes last, once the relay it reports to
// exists.
Drive::Drive(const std::string& folder, const RefServerControl& server, Options options)
    : server_(server), options_(options) {
    roadPool_ = std::make_unique<MemoryData>();
    roadCache_ = std::make_unique<SqlitePool>(folder + "/mm");
    roadNet_ = std::make_unique<NetWork>(*roadPool_, *roadCache_, false);
    mapStores_ = std::make_unique<SqliteDataPool>("", folder + "/mapview");
    mapMemory_ = std::make_unique<MemoryDataPool>();
    mapDownload_ = std::make_unique<NetDataControl>(*mapStores_, false);
    mapParse_ = std::make_unique<MapViewDataParseControl>(*mapStores_, *mapMemory_, *mapDownload_, false);
    mapBlocks_ = std::make_unique<BMKMapDataMng>(*mapStores_, *mapMemory_, *mapDownload_, *mapParse_);
    mapPrefetch_ = std::make_unique<MapDataPrefetchMng>(mapBlocks_.get());
    // Time moves only in step(), by secondsPerStep, so the map prefetch sees the drive's time and
    // not the machine's.
    mapPrefetch_->setClockForTest([this] { return clock_; });
    mapPrefetch_->setMapScale(options_.mapScale);
    relay_ = std::make_unique<Relay>(*this);
    prefetch_ = std::make_unique<DataPrefetch>(roadNet_.get(), roadPool_.get());
    prefetch_->setDataPrefetchDel(relay_.get());
    g_viewScale.store(options_.mapScale);
    if (options_.followView) MapData_SetViewSource(carView);
}

Drive::~Drive() {
    // The view source is process-wide and is taken back only by a drive that set it.
    if (options_.followView) MapData_SetViewSource(nullptr);
    prefetch_.reset();
    // These distances are shared by the whole process, so they are reset to keep this drive's
    // values from the next one.
    PrefetchDistances::instance().reset();
}

void Drive::setRoute(const roadnettest::ShapePoints& shape) {
    // Without prefetch the route is ignored, which leaves matching's own requests for comparison.
    if (options_.prefetch) prefetch_->setRgRouteList(std::make_shared<RoutePoints>(shape));
}

std::vector<Drive::RoadFetch> Drive::roadFetches() const {
    std::vector<RoadFetch> out;
    // The server's list holds fetches of several kinds; only "roadnet" ones are kept, in the order
    // listed. A missing list gives an empty result.
    for (const auto& f : server_.received("rrp").value("fetches", nlohmann::json::array())) {
        if (f.value("kind", "") == "roadnet")
            out.push_back({f["blocks"].get<std::vector<std::string>>(), f.value("bytes", size_t{0})});
    }
    return out;
}

void Drive::step(const GeoLocation& at, double along) {
    // Clock and distance move first, since the relay and the map prefetch read them during this
    // step.
    clock_ += options_.secondsPerStep;
    along_ = along;
    LocationOut fix;
    fix.longitude = at.longitude;
    fix.latitude = at.latitude;
    fix.provider = PositionProvider::kGpsFine;

    if (options_.prefetch) {
        // The matching step's car state, matched on the route, and one prefetch run.
        CarInfo car;
        car.location = fix;
        car.onRoute = 1;
        car.reliability = 100;
        // The car's position goes in before the run, and what the run queued is downloaded at
        // once, ahead of matching's request below.
        prefetch_->addPos(car);
        prefetch_->dataPrefetchRun();
        roadNet_->downloadDataFromService();
    }

    // Matching asks for the blocks round the fix; what it must download is fetched now,
    // so that the server's newest requests are matching's.
    roadNet_->make(fix);
    if (!roadNet_->queued().empty()) {
        // Counted after the prefetch download, so only fetches beyond this index are matching's:
        // with 5 before and 7 after, entries 5 and 6 are added.
        const size_t before = roadFetches().size();
        roadNet_->downloadDataFromService();
        const auto fetches = roadFetches();
        for (size_t i = before; i < fetches.size(); ++i) {
            matchingFetches_.push_back({along, fetches[i].blocks});
            ++matching_.requests;
            matching_.blocks += fetches[i].blocks.size();
            matching_.bytes += fetches[i].bytes;
        }
    }

    if (options_.prefetch) mapPrefetch_->onLocationChanged(fix);
    if (options_.followView) {
        // The view position is stored before the blocks are asked for, so the supply judges the
        // request by this fix and not the previous one.
        g_viewLon.store(at.longitude);
        g_viewLat.store(at.latitude);
        const MapScreenInfo screen = MapScreen_Get();
        mapBlocks_->getData(
            ViewLibrary::GetAllBlockByCenPoint_Scale_ScreenSize_Rect(
                at.longitude, at.latitude, options_.mapScale, screen.widthPx, screen.heightPx, nullptr)
                .value_or(std::vector<BlockID>{}));
    }
    viewPasses();
}

// Runs at the end of each step, after the map prefetch and the view have made their requests, so
// one round serves both.
void Drive::viewPasses() {
    mapParse_->parseData();
    mapDownload_->downloadDataFromService();
    // Blocks the download stored are parsed for the view on its next request.
    mapParse_->parseData();
}

// A kind the server has not listed gives zeros, so a drive without such requests can be compared
// like any other.
Fetched fetchedOf(const RefServerControl& server, const std::string& kind) {
    const nlohmann::json sums =
        server.received("rrp").value("kinds", nlohmann::json::object()).value(kind, nlohmann::json::object());
    return Fetched{sums.value("requests", size_t{0}), sums.value("blocks", size_t{0}),
                   sums.value("bytes", size_t{0})};
}

}  // namespace prefetchdrive
