// A route control with its result: the routes parsed from a reply are kept aside until
// the request is known not to be cancelled, then published. The published result is
// replaced whole, never changed in place, so a reader keeps what it was given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "guide/walkbus/RouteServiceControl.h"

// DataRoute holds the list of routes Routes; Parse reads a reply into routes.
template <typename DataRoute, typename Route, std::vector<Route> DataRoute::*Routes,
          std::vector<Route> (*Parse)(RouteCalcInfo&, const uint8_t*, size_t, int*)>
class RouteResultControl : public RouteServiceControl {
  public:
    // The published result; never null.
    std::shared_ptr<const DataRoute> result() const {
        std::lock_guard<std::mutex> lock(m_resultLock);
        return m_result;
    }
    // Route n of it, sharing its ownership; null when there is none.
    std::shared_ptr<const Route> routeAt(int n) const {
        const std::shared_ptr<const DataRoute> all = result();
        const std::vector<Route>& routes = all.get()->*Routes;
        if (n < 0 || static_cast<size_t>(n) >= routes.size()) return nullptr;
        return std::shared_ptr<const Route>(all, &routes[static_cast<size_t>(n)]);
    }

  protected:
    using RouteServiceControl::RouteServiceControl;

    size_t parseReply(RouteCalcInfo& request, const uint8_t* data, size_t size) override {
        int code = 0;
        m_parsed = Parse(request, data, size, &code);
        return m_parsed.size();
    }
    void publishResult() override {
        std::lock_guard<std::mutex> lock(m_resultLock);
        auto next = std::make_shared<DataRoute>(*m_result);
        for (Route& route : m_parsed) ((*next).*Routes).push_back(std::move(route));
        m_parsed.clear();
        m_result = std::move(next);
    }
    void discardParsed() override { m_parsed.clear(); }
    size_t storedRouteCount() const override { return (result().get()->*Routes).size(); }
    void clearResult() override {
        std::lock_guard<std::mutex> lock(m_resultLock);
        m_result = std::make_shared<const DataRoute>();
    }

  private:
    mutable std::mutex m_resultLock;
    std::shared_ptr<const DataRoute> m_result = std::make_shared<const DataRoute>();
    std::vector<Route> m_parsed;  // route-calculation thread
};
