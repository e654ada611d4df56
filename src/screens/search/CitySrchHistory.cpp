/*
 * Keeps typed area texts in one SrchHistory table and turns the store's result codes into bools, 1
 * being success.
 */
#include "screens/search/CitySrchHistory.h"

#include "search/history/SrchHistory.h"
#include "search/hub/SearchInside.h"

CitySrchHistory& CitySrchHistory::Instance() {
    static CitySrchHistory instance(SearchInside::Instance()->openSrchDB());
    return instance;
}

// The table keeps its old misspelt name: stored search databases have it.
CitySrchHistory::CitySrchHistory(DataBaseTemplate* db)
    : m_store(std::make_unique<SrchHistory>(db, "CitySrchHistroy", false)) {}

// Defined here, where SrchHistory is a complete type, as the unique_ptr needs that to delete it.
CitySrchHistory::~CitySrchHistory() = default;

bool CitySrchHistory::insertSrchHistroyRecord(const std::string& text) { return m_store->insert_data(text) == 1; }

std::optional<std::vector<std::string>> CitySrchHistory::getSrchHistroyRecords() { return m_store->get_data(); }

bool CitySrchHistory::clearSrchHistroyRecords() { return m_store->clearRecords() == 1; }
