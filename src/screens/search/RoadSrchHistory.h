// The texts typed on the road search: at most the five newest, a text typed again moves
// to the top. A store runs as one transaction, so a failing step leaves the table as it
// was. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

class DataBaseTemplate;
class SrchHistory;

class RoadSrchHistory {
  public:
    static RoadSrchHistory& Instance();
    // A store of its own on a database (tests); the process uses Instance().
    explicit RoadSrchHistory(DataBaseTemplate* db);
    ~RoadSrchHistory();

    // 1 stored as the newest, 0 failed (nothing changed).
    int insertRoadSrchHistroyRecord(const std::string& text);
    // Newest first; none when the query fails.
    std::optional<std::vector<std::string>> getRoadSrchHistroyRecords();
    int clearRoadSrchHistroyRecords();

  private:
    std::unique_ptr<SrchHistory> m_store;
};
