// The texts typed on the area keyword screen: at most the five newest, a text typed
// again moves to the top. Kept in the search database under the table name that stored
// files already use. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

class SrchHistory;

class CitySrchHistory {
  public:
    static CitySrchHistory& Instance();

    // YES when stored.
    bool insertSrchHistroyRecord(const std::string& text);
    // Newest first; none when the query fails.
    std::optional<std::vector<std::string>> getSrchHistroyRecords();
    bool clearSrchHistroyRecords();

  private:
    CitySrchHistory();
    std::unique_ptr<SrchHistory> m_store;
};
