#include "userdata/store/DBManger.h"
#include "userdata/store/StoreCommon.h"
#include "userdata/store/UserDataCache.h"

bool UserDataCache::switchoverUserDB(const std::string& account) {
    if (!DBManger::Instance().changeUserSoreDB(account)) return false;
    createTable();
    return true;
}

void UserDataCache::createTable() {
    DBManger::Session s = DBManger::Instance().session();
    createUserStoreTables(s.db());
}
