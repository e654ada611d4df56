// Property-list files that hold one dictionary of strings (XML form).
#pragma once

#include <map>
#include <optional>
#include <string>

namespace pellox::foundation {

using StringDictionary = std::map<std::string, std::string>;

// The dictionary of the file; none when the file is missing, unreadable, not a property
// list, or holds anything but a dictionary of strings (error says why).
std::optional<StringDictionary> readStringPropertyList(const std::string& path, std::string* error = nullptr);

// Writes a new file beside the path and renames it over the old one: on failure the old
// file is left whole.
bool writeStringPropertyList(const std::string& path, const StringDictionary& dict);

}  // namespace pellox::foundation
