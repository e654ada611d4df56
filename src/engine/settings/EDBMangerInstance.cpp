#include <string>

#include "engine/config/Config.h"
#include "engine/config/DataPaths.h"
#include "engine/settings/EDBManger.h"

EDBManger& EDBManger::Instance() {
    // Created once, thread-safely, on first use; the file is the data folder's "setting",
    // the device id's copy in the keychain beside that folder.
    static EDBManger store = [] {
        const char* edb = UPF_Config_GetEDBPath();
        const std::string folder = edb ? edb : "";
        if (folder.empty()) return EDBManger(std::string());
        return EDBManger(folder + "setting", pellox::config::keychainFolderFor(folder));
    }();
    return store;
}
