/*
 * Makes a uniquely named folder with mkdtemp, which replaces the X's in the pattern, and throws on
 * failure; removal ignores errors.
 */
#include "edbfixture/TempFolder.h"

#include <cstdlib>
#include <stdexcept>

namespace edbfixture {

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pellox-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace edbfixture
