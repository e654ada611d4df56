// The time the server gave with each category's last download (table CategoryTimestamp),
// the switch of the stores to another account's file and the merge of the logged-out
// data into an account (account/).
#pragma once

#include <string>
#include <vector>

class DataBaseTemplate;
struct UserDataCollectInf;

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

    // Starts the merge of the logged-out file into the account file open now on a
    // background thread and returns at once; nothing without a logged-out file, or while
    // the logged-out file is the open one. Once another file is opened, the merge ends
    // and what it had not written stays in the logged-out file.
    void convertPublicDataToLoginUserData();
    bool mergeRunning();
    // Waits for the merge to end (the process ends: the stores go after it).
    void waitForMerge();
    // The merge's steps, reading the logged-out file, into the account file open now;
    // false when a step rolled back or no account file is open.
    bool convertPublicMarkData(DataBaseTemplate& loggedOut);
    bool convertPublicDestData(DataBaseTemplate& loggedOut);
    bool convertPublicEyeeData(DataBaseTemplate& loggedOut);
    bool convertPublicTrackData(DataBaseTemplate& loggedOut);
    // Files the marks under the account's default group; true when all are there.
    bool convertMarkDataSaveToDefualtGruop(std::vector<UserDataCollectInf>& marks);

  private:
    UserDataCache() = default;
};
