// What a person types into the app's search fields: the sample city's own names (places,
// roads and crossings, bus lines and stops, its cities), read from the generated city's
// data, so that searches find something and lead to the screens of their results.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <unordered_set>
#include <vector>

namespace demo {

class MonkeyWords {
  public:
    enum class Kind { Place, Road, Bus, City, Count };

    // Reads places.json, roadsearch.json and bussearch.json of the sample city's folder;
    // false (and a reason) when one is missing or holds no names.
    bool load(const std::filesystem::path& sampleCity, std::string* why);
    // The names of a kind (sorted, without repeats), empty before load().
    const std::vector<std::string>& names(Kind kind) const { return names_[static_cast<size_t>(kind)]; }
    // Whether the text is one of the names (a row or button that shows a city, a place found).
    bool known(const std::string& text) const { return !text.empty() && all_.count(text) > 0; }
    // The city that holds most of the sample city's places, where searches find them.
    const std::string& homeCity() const { return home_; }
    bool isCity(const std::string& text) const;
    // The kind of names a search screen looks for, by its class name.
    static Kind kindFor(const std::string& screenClass);

  private:
    std::vector<std::string> names_[static_cast<size_t>(Kind::Count)];
    std::unordered_set<std::string> all_;
    std::string home_;
};

}  // namespace demo
