// Folders the app keeps beside its data folder.
#pragma once

#include <string>

namespace pellox::config {

// The phone keychain's folder for a data folder ("<device>/Documents/EDB/"): beside the
// documents folder, "<device>/Keychain". Empty for an empty data folder.
std::string keychainFolderFor(const std::string& dataFolder);

}  // namespace pellox::config
