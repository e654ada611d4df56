/*
 * Turns the sample city's JSON into plain structs and lookup tables for matching tests. readTrace
 * takes sigma from the traces' index first, because each fix's accuracy is filled from it, and
 * then makes one TraceFix per line of the truth file. The two map builders work on the city index
 * and world already parsed. An index or world that does not parse gives an empty result, whereas a
 * malformed truth line throws.
 */
#include "roadnet/Traces.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "roadnet/CityNetwork.h"

namespace roadnettest {

Trace readTrace(const std::string& name) {
    Trace trace;
    trace.name = name;
    const auto folder = sampleCityDir() / "traces";
    std::ifstream indexFile(folder / "index.json");
    const nlohmann::json index = nlohmann::json::parse(indexFile, nullptr, false);
    if (index.is_discarded()) return trace;
    for (const auto& t : index["traces"]) {
        // A name the index lacks leaves sigma at 0, and so the accuracy of its fixes.
        if (t["name"] == name) trace.sigma = t["sigma"].get<double>();
    }
    std::ifstream in(folder / (name + ".truth.jsonl"));
    for (std::string line; std::getline(in, line);) {
        const nlohmann::json j = nlohmann::json::parse(line);
        TraceFix f;
        f.truth = GeoLocation(j["lon"].get<int32_t>(), j["lat"].get<int32_t>());
        f.link = j["link"].get<int32_t>();
        f.dir = j["dir"].get<int>();
        f.road = j["road"].get<int32_t>();
        f.tunnel = j["tunnel"].get<bool>();
        f.standing = j.value("standing", false);
        f.speed = j["speed"].get<double>();
        const nlohmann::json& fix = j["fix"];
        f.hasFix = fix.is_object();
        if (f.hasFix) {
            LocationInt& l = f.fix;
            l.longitude = fix["at"][0].get<int32_t>();
            l.latitude = fix["at"][1].get<int32_t>();
            // The cast drops the fraction: a course of 359.7 becomes 359.
            l.bearing = static_cast<int16_t>(fix["course"].get<double>());
            l.speed = fix["speed"].get<float>();
            l.accuracy = static_cast<int16_t>(trace.sigma);
            l.haccuracy = l.accuracy;
            l.time = j["t"].get<double>();
            l.frequency = 1;
            l.decrypted = 1;
            l.provider = PositionProvider::kGpsFine;
        }
        trace.fixes.push_back(f);
    }
    return trace;
}

std::unordered_map<int32_t, int32_t> linkOfRoad() {
    std::unordered_map<int32_t, int32_t> links;
    const nlohmann::json index = cityIndex();
    if (index.is_discarded()) return links;
    // A road listed twice keeps the link of its last piece.
    for (const auto& p : index["pieces"]) links[p["road"].get<int32_t>()] = p["link"].get<int32_t>();
    return links;
}

std::unordered_map<int32_t, int> classOfLink() {
    std::unordered_map<int32_t, int> classes;
    const nlohmann::json world = cityWorld();
    if (world.is_discarded()) return classes;
    for (const auto& l : world["links"]) classes[l["id"].get<int32_t>()] = l["class"].get<int>();
    return classes;
}

}  // namespace roadnettest
