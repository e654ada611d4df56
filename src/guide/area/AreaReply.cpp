// The area service's reply: a JSON object whose "message" 0 says that the area's code
// and names follow.
#include <nlohmann/json.hpp>

#include "guide/area/AreaGuide.h"

int AreaGuide::ParseAreaData_AraInfo(const char* reply, size_t length, stAreaInfo_t* area) {
    if (!reply || length == 0 || !area) return -1;
    // The last argument turns parse exceptions off: malformed text yields a discarded value, which
    // the is_object test then refuses.
    const nlohmann::json root = nlohmann::json::parse(reply, reply + length, nullptr, false);
    if (!root.is_object()) return -1;
    const auto message = root.find("message");
    if (message == root.end() || !message->is_number_integer() || message->get<int64_t>() != 0) return -1;
    const auto code = root.find("admin_code");
    if (code != root.end() && !code->is_number_integer()) return -1;
    // Every check comes before the first write, so a reply refused with -1 leaves the area
    // untouched. A missing code or name is no error: that field keeps the value the caller's area
    // already had.
    for (const char* key : {"province", "city"}) {
        const auto value = root.find(key);
        if (value != root.end() && !value->is_string()) return -1;
    }
    if (code != root.end()) area->iClassCode = static_cast<int>(code->get<int64_t>());
    if (const auto province = root.find("province"); province != root.end())
        area->acProvince = province->get<std::string>();
    if (const auto city = root.find("city"); city != root.end()) area->acCity = city->get<std::string>();
    return 0;
}
