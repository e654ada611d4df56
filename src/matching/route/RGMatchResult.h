// The roads of the guided route in driving order, each with the direction the route
// drives it, as route matching finds them; and where on the list the car was last
// matched. Route matching appends on its thread while the matching thread asks; every
// operation holds the list's lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class Road;

class RGMatchResult {
  public:
    // Trimming: once the car is more than kTrimAfter roads into the list, the first
    // kTrimCount go.
    static constexpr int kTrimAfter = 50;
    static constexpr int kTrimCount = 20;

    // 1 when some entry is the road driven that way (dtf 1: from its start node).
    int contains_dtf(const Road& road, uint8_t dtf) const;
    // Appends the road unless it is the last entry already, driven the same way.
    void addMatchResult_dtf(const std::shared_ptr<Road>& road, uint8_t dtf);
    // The car's road becomes the first entry that matches; unchanged when none does.
    void setUseIndex_dtf(const Road& road, uint8_t dtf);
    // Metres of the entries after the car's road, the last entry left out.
    int32_t calcDisToEnd() const;
    void delRedundancyResults();
    std::shared_ptr<Road> getEndResultRoad() const;
    uint8_t getEndResultDtf() const;
    void clear();

    // The car is on the last road of the list (an empty list has none).
    bool carOnLastRoad() const;
    size_t size() const;
    int useIndex() const;

  private:
    mutable std::mutex m_lock;  // "rgmatchResult lock"
    std::vector<std::shared_ptr<Road>> roads;
    std::vector<uint8_t> dtfs;
    int useIndex_ = 0;
};
