/*
 * Forwards inserting, reading and clearing to one SrchHistory, with a process-wide instance that
 * opens the search database on first use.
 */
#include "screens/search/RoadSrchHistory.h"

#include "search/history/SrchHistory.h"
#include "search/hub/SearchInside.h"

RoadSrchHistory& RoadSrchHistory::Instance() {
    static RoadSrchHistory instance(SearchInside::Instance()->openSrchDB());
    return instance;
}

// The table keeps its old misspelt name: stored search databases have it.
RoadSrchHistory::RoadSrchHistory(DataBaseTemplate* db)
    : m_store(std::make_unique<SrchHistory>(db, "RoadSrchHistroy", false)) {}

// Defined here because the header only forward-declares SrchHistory, and unique_ptr needs the
// complete type to delete it.
RoadSrchHistory::~RoadSrchHistory() = default;

int RoadSrchHistory::insertRoadSrchHistroyRecord(const std::string& text) { return m_store->insert_data(text); }

std::optional<std::vector<std::string>> RoadSrchHistory::getRoadSrchHistroyRecords() { return m_store->get_data(); }

int RoadSrchHistory::clearRoadSrchHistroyRecords() { return m_store->clearRecords(); }
