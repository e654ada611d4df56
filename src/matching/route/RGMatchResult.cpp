/*
 * Keeps the route's roads and their directions in two parallel lists, with an index for the car's
 * road. Route matching appends at the back, the matching thread moves the index, and the distance
 * and last-road answers count from it. Appending, trimming and clearing change both lists under
 * one lock, so an index found in one holds in the other.
 */
#include "matching/route/RGMatchResult.h"

#include "matching/network/Road.h"

int RGMatchResult::contains_dtf(const Road& road, uint8_t dtf) const {
    std::lock_guard<std::mutex> guard(m_lock);
    for (size_t i = 0; i < roads.size(); ++i) {
        if (dtfs[i] == dtf && roads[i]->isEqual(road)) return 1;
    }
    return 0;
}

void RGMatchResult::addMatchResult_dtf(const std::shared_ptr<Road>& road, uint8_t dtf) {
    if (!road) return;
    std::lock_guard<std::mutex> guard(m_lock);
    // Only the last entry is compared, so a route that comes back to a road later lists it again.
    if (!roads.empty() && dtfs.back() == dtf && roads.back()->isEqual(*road)) return;
    roads.push_back(road);
    dtfs.push_back(dtf);
}

void RGMatchResult::setUseIndex_dtf(const Road& road, uint8_t dtf) {
    std::lock_guard<std::mutex> guard(m_lock);
    for (size_t i = 0; i < roads.size(); ++i) {
        if (dtfs[i] == dtf && roads[i]->isEqual(road)) {
            useIndex_ = static_cast<int>(i);
            return;
        }
    }
}

int32_t RGMatchResult::calcDisToEnd() const {
    std::lock_guard<std::mutex> guard(m_lock);
    int32_t sum = 0;
    // With five entries and the car on index 1, indices 2 and 3 are summed. Writing i + 1 < size
    // avoids the wrap of size - 1 on an empty list.
    for (size_t i = static_cast<size_t>(useIndex_) + 1; i + 1 < roads.size(); ++i) sum += roads[i]->m_iLength;
    return sum;
}

void RGMatchResult::delRedundancyResults() {
    std::lock_guard<std::mutex> guard(m_lock);
    if (useIndex_ <= kTrimAfter) return;
    roads.erase(roads.begin(), roads.begin() + kTrimCount);
    dtfs.erase(dtfs.begin(), dtfs.begin() + kTrimCount);
    // The index moves with the entries: at 51 it becomes 31 and still means the same road.
    useIndex_ -= kTrimCount;
}

std::shared_ptr<Road> RGMatchResult::getEndResultRoad() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return roads.empty() ? nullptr : roads.back();
}

uint8_t RGMatchResult::getEndResultDtf() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return dtfs.empty() ? 0 : dtfs.back();
}

void RGMatchResult::clear() {
    std::lock_guard<std::mutex> guard(m_lock);
    roads.clear();
    dtfs.clear();
    useIndex_ = 0;
}

bool RGMatchResult::carOnLastRoad() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return static_cast<size_t>(useIndex_) + 1 == roads.size();
}

size_t RGMatchResult::size() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return roads.size();
}

int RGMatchResult::useIndex() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return useIndex_;
}
