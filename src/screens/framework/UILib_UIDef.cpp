#include "screens/framework/UILib_UIDef.h"

int32_t* UILib_UIDef::getLayoutTable() {
    static int32_t table[kLayoutTableEntries] = {480, 272};
    return table;
}
