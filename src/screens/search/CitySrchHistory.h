// The texts typed on the area keyword screen: at most the five newest, a text typed
// again moves to the top. Kept in the search database under the table name that stored
// files already use; a store that fails leaves the table as it was. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

class DataBaseTemplate;
class SrchHistory;

class CitySrchHistory {
  public:
    static CitySrchHistory& Instance();
    // A store of its own on a database (tests); the process uses Instance().
    explicit CitySrchHistory(DataBaseTemplate* db);
    ~CitySrchHistory();

    // YES when stored.
    bool insertSrchHistroyRecord(const std::string& text);
    // Newest first; none when the query fails.
    std::optional<std::vector<std::string>> getSrchHistroyRecords();
    bool clearSrchHistroyRecords();

  private:
    std::unique_ptr<SrchHistory> m_store;
};
