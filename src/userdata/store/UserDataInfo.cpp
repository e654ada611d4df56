/*
 * Resets a record by assigning a fresh one, then overriding its type.
 */
#include "userdata/store/UserDataInfo.h"

void UserDataInfo::clear() {
    *this = UserDataInfo();
    iType_ = -1;
}
