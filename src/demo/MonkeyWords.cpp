/*
 * Loads the sample city's names from three JSON files and answers lookups on them. load() fills
 * one list per kind, picks the home city by counting places per area code, then sorts the lists
 * and merges them into the set behind known(). isCity() searches the sorted city list, so it
 * depends on the sorting done in load(). kindFor() needs no loaded data and works on the screen's
 * name alone.
 */
#include "demo/MonkeyWords.h"

#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <map>

#include <nlohmann/json.hpp>

namespace demo {
namespace {

nlohmann::json read(const std::filesystem::path& file) {
    std::ifstream in(file);
    // With exceptions off, a missing or malformed file gives a discarded value; collect() then
    // adds nothing, and the empty list makes load() fail.
    return nlohmann::json::parse(in, nullptr, false);
}

// The string `key` of each object in the array `list` of `doc`.
void collect(const nlohmann::json& doc, const char* list, std::initializer_list<const char*> keys,
             std::vector<std::string>& out) {
    if (!doc.is_object() || !doc.contains(list) || !doc[list].is_array()) return;
    for (const nlohmann::json& item : doc[list]) {
        if (!item.is_object()) continue;
        for (const char* key : keys)
            if (item.contains(key) && item[key].is_string() && !item[key].get<std::string>().empty())
                out.push_back(item[key].get<std::string>());
    }
}

}  // namespace

bool MonkeyWords::load(const std::filesystem::path& city, std::string* why) {
    const nlohmann::json places = read(city / "places.json");
    const nlohmann::json roads = read(city / "roadsearch.json");
    const nlohmann::json buses = read(city / "bussearch.json");
    auto& out = names_;
    collect(places, "places", {"name"}, out[static_cast<size_t>(Kind::Place)]);
    collect(places, "cities", {"city", "province"}, out[static_cast<size_t>(Kind::City)]);
    collect(roads, "roads", {"name"}, out[static_cast<size_t>(Kind::Road)]);
    // Junctions share the road list, so either one alone is enough to keep that kind from being
    // empty.
    collect(roads, "junctions", {"name"}, out[static_cast<size_t>(Kind::Road)]);
    collect(buses, "lines", {"base", "name"}, out[static_cast<size_t>(Kind::Bus)]);
    collect(buses, "stops", {"name"}, out[static_cast<size_t>(Kind::Bus)]);
    // A city's code is its places' area codes to the hundreds.
    std::map<int64_t, int> placesOf;
    if (places.contains("places") && places["places"].is_array())
        for (const nlohmann::json& p : places["places"])
            if (p.is_object() && p.contains("admin_code") && p["admin_code"].is_number_integer())
                ++placesOf[p["admin_code"].get<int64_t>() / 100 * 100];
    // Codes are cut to the hundreds, so 440305 counts for 440300. The comparison is strict: on a
    // tie the earlier city stays, and a city without places is not chosen.
    int most = 0;
    if (places.contains("cities") && places["cities"].is_array())
        for (const nlohmann::json& c : places["cities"])
            if (c.is_object() && c.contains("code") && c["code"].is_number_integer() && c.contains("city") &&
                c["city"].is_string() && placesOf[c["code"].get<int64_t>()] > most) {
                most = placesOf[c["code"].get<int64_t>()];
                home_ = c["city"].get<std::string>();
            }
    for (auto& names : out) {
        std::sort(names.begin(), names.end());
        // unique() drops only neighbouring repeats, so the sort has to come first.
        names.erase(std::unique(names.begin(), names.end()), names.end());
        if (names.empty()) {
            *why = "no names of the sample city in " + city.string();
            return false;
        }
        all_.insert(names.begin(), names.end());
    }
    return true;
}

bool MonkeyWords::isCity(const std::string& text) const {
    const auto& cities = names(Kind::City);
    return std::binary_search(cities.begin(), cities.end(), text);
}

MonkeyWords::Kind MonkeyWords::kindFor(const std::string& screen) {
    const auto has = [&](const char* part) { return screen.find(part) != std::string::npos; };
    // The order decides for names that match twice: one with both "Bus" and "Road" gives Bus.
    if (has("Bus")) return Kind::Bus;
    if (has("Road") || has("InterSection") || has("Intersection")) return Kind::Road;
    if (has("City")) return Kind::City;
    return Kind::Place;
}

}  // namespace demo
