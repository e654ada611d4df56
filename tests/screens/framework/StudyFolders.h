// A data folder and a shipped tutorial list of a test's own, and a guard that makes the
// data folder unwritable (root writes anywhere, so it writes as an unprivileged user).
#pragma once

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "edbfixture/TempFolder.h"
#include "platform/foundation/PropertyList.h"

namespace pellox::test {

struct StudyFolders {
    explicit StudyFolders(const foundation::StringDictionary& shippedList) {
        foundation::writeStringPropertyList(shipped(), shippedList);
        ::chmod(data.path().c_str(), 0755);
    }
    std::string shipped() const { return bundle.file("UseAndStudyList.plist"); }
    std::string stored() const { return data.file("UseAndStudyList.plist"); }
    std::string storedText() const {
        std::ifstream in(stored(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    edbfixture::TempFolder bundle;
    edbfixture::TempFolder data;
};

class UnwritableFolder {
  public:
    explicit UnwritableFolder(const std::filesystem::path& folder) : folder_(folder) {
        ::chmod(folder_.c_str(), 0555);
        if (::geteuid() == 0) ::setfsuid(65534);
    }
    ~UnwritableFolder() {
        if (::geteuid() == 0) ::setfsuid(0);
        ::chmod(folder_.c_str(), 0755);
    }
    UnwritableFolder(const UnwritableFolder&) = delete;
    UnwritableFolder& operator=(const UnwritableFolder&) = delete;

  private:
    std::filesystem::path folder_;
};

}  // namespace pellox::test
