#include <string>

#include "engine/config/Config.h"
#include "engine/settings/EDBManger.h"

EDBManger& EDBManger::Instance() {
    // Created once, thread-safely, on first use; the file is the data folder's "setting".
    static EDBManger store([] {
        const char* folder = UPF_Config_GetEDBPath();
        return folder && *folder ? std::string(folder) + "setting" : std::string();
    }());
    return store;
}
