#include "screens/search/RoadSrchHistory.h"

#include "engine/db/DataBaseTemplate.h"
#include "search/history/SrchHistory.h"
#include "search/hub/SearchInside.h"

RoadSrchHistory& RoadSrchHistory::Instance() {
    static RoadSrchHistory instance(SearchInside::Instance()->openSrchDB());
    return instance;
}

// The table keeps its old misspelt name: stored search databases have it.
RoadSrchHistory::RoadSrchHistory(DataBaseTemplate* db)
    : histroyEDB(db), m_store(std::make_unique<SrchHistory>(db, "RoadSrchHistroy", false)) {}

RoadSrchHistory::~RoadSrchHistory() = default;

int RoadSrchHistory::insertRoadSrchHistroyRecord(const std::string& text) {
    if (!histroyEDB || histroyEDB->begin_transaction() != 0) return 0;
    if (m_store->insert_data(text) == 1 && histroyEDB->commit_transaction() == 0) return 1;
    histroyEDB->rollback_rollback();
    return 0;
}

std::optional<std::vector<std::string>> RoadSrchHistory::getRoadSrchHistroyRecords() { return m_store->get_data(); }

int RoadSrchHistory::clearRoadSrchHistroyRecords() { return m_store->clearRecords(); }
