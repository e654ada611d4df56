// A fresh folder under the system's temporary folder, removed with everything in it
// when the object goes.
#pragma once

#include <filesystem>
#include <string>

namespace edbfixture {

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The folder with a trailing "/", as the engine's data path is given.
    std::string slash() const { return path_.string() + "/"; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

}  // namespace edbfixture
