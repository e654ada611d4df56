// A recent-use list kept as a table of the search-history database: at most `limit` rows,
// one per key, ids 0 to n - 1 with the newest highest. Input histories are keyed by the
// text, city histories by the city's code. Every value is bound, never written into SQL.
// Main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "search/hub/SearchRecords.h"
#include "search/hub/SrchTypes.h"

class DataBaseTemplate;

class SrchHistory {
  public:
    // The input history of a search kind (0, 1, 10, 11), or null.
    static SrchHistory* inputOf(SrchType type);
    // The city history of a search kind (0, 10, 15), or null.
    static SrchHistory* cityOf(SrchType type);

    SrchHistory(DataBaseTemplate* db, std::string table, bool city);

    // 1 stored (the newest; the oldest dropped beyond the limit), 0 failed with the table
    // as it was.
    int insert_data(const std::string& text, int32_t code = 0);
    // Newest first; none when the query fails.
    std::optional<std::vector<std::string>> get_data();
    std::optional<std::vector<CityHitory>> cityHistroy_get_data();
    int clearRecords();

  private:
    // The insertion step without the limit.
    bool insertOne(const std::string& text, int32_t code);
    // The insertion and the trim to the limit, within insert_data's savepoint.
    bool insertAndTrim(const std::string& text, int32_t code);

    DataBaseTemplate* histroyEDB;
    std::string table_;
    bool city_;
    int limit_;
};
