// Where the application's files are: the bundle (read-only resources) and the
// documents folder beside it.
#pragma once

#include <string>

namespace pellox::foundation {

// The bundle folder, without a trailing "/": the one set by setBundlePath, else
// $PELLOX_BUNDLE, else "Pellox.app" beside the executable.
std::string bundlePath();
void setBundlePath(const std::string& path);  // empty: back to the default

// The bundle's parent folder followed by "/Documents" and "/Library".
std::string documentsPath();
std::string libraryPath();

// The full path of a bundle resource ("name" or "name" + "." + type), or "" when the
// file does not exist or the name would leave the bundle.
std::string pathForResource(const std::string& name, const std::string& type = "");

}  // namespace pellox::foundation
