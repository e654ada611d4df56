// One reference server for the guide benchmarks, on free ports in a folder of its own,
// with the client configured for it, the network up and the guidance events counted as
// the main thread delivers them.
#pragma once

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "guide/events/RGProtocol.h"
#include "guide/records/RouteRecords.h"

class RefServerControl;
class RefServerFixture;

namespace guidebench {

struct Events : RGProtocol {
    int finished = 0;
    int failed = 0;
    int rerouted = 0;
    int arrived = 0;
    int dealCalcRouteFinish() override { return ++finished, 1; }
    int dealCalcRouteFail() override { return ++failed, 1; }
    int dealCalcRouteNetFail() override { return ++failed, 1; }
    int dealRerouteSuccess() override { return ++rerouted, 1; }
    int dealReCalcRouteFail() override { return ++failed, 1; }
    int dealGuideArrive() override { return ++arrived, 1; }
};

class Server {
  public:
    Server();
    ~Server();

    // The drive request of a sample city case (requests.json).
    RouteCalcInfo request(const std::string& name) const;
    // Way points of the case for every request until cleared.
    void viasOf(const std::string& name) const;
    void clear() const;
    // Plans the request and waits for the route-usable event; with `whole`, also for the
    // rest of a long reply.
    bool plan(const RouteCalcInfo& request, bool whole);

    Events events;

  private:
    std::filesystem::path folder_;
    std::unique_ptr<RefServerFixture> fixture_;
    std::unique_ptr<RefServerControl> control_;
    nlohmann::json requests_;
};

Server& server();
// No route calculation running (bounded).
bool idle();

}  // namespace guidebench
