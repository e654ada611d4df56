/*
 * Works out the keychain folder from the text of the data path alone, without touching the disk.
 */
#include "engine/config/DataPaths.h"

#include <filesystem>

namespace pellox::config {

std::string keychainFolderFor(const std::string& dataFolder) {
    std::filesystem::path edb = std::filesystem::path(dataFolder).lexically_normal();
    if (edb.empty()) return "";
    // A trailing slash leaves an empty filename: "/d/Documents/EDB/" becomes "/d/Documents/EDB",
    // which then yields "/d/Keychain".
    if (edb.filename().empty()) edb = edb.parent_path();
    return (edb.parent_path().parent_path() / "Keychain").string();
}

}  // namespace pellox::config
