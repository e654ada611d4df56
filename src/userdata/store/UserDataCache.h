// The time the server gave with each category's last download (table CategoryTimestamp),
// and the switch of the stores to another account's file (account/).
#pragma once

#include <string>

class UserDataCache {
  public:
    static UserDataCache& Instance();
    // Inserts or rewrites the category's row; true when the statement ran.
    bool updateDataTimeStamp_category(double time, const std::string& category);
    // The category's time; 0 without exactly one row or on a failing query.
    double getDataTimeStampWithCategory(const std::string& category);

    // The stores move to the account's file ("public": nobody logged in), whose missing
    // tables are made; false when it did not open.
    bool switchoverUserDB(const std::string& account);
    void createTable();

  private:
    UserDataCache() = default;
};
