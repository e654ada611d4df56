#include "userdata/store/DBManger.h"
#include "userdata/store/StoreCommon.h"
#include "userdata/store/UserDataCache.h"
#include "userdata/store/UserDataChanges.h"

bool UserDataCache::switchoverUserDB(const std::string& account) {
    const bool opened = DBManger::Instance().changeUserSoreDB(account);
    if (opened) createTable();
    // The lists show the other file's records now (none, when it did not open).
    userstore::tellStoresChanged();
    return opened;
}

void UserDataCache::createTable() {
    DBManger::Session s = DBManger::Instance().session();
    createUserStoreTables(s.db());
}
