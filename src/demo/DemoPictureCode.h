// The code of a sign-up picture the reference server drew for a time stamp, read from
// its journal (the demos type it as a user reads it off the picture).
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "RefServerControl.h"

namespace demo {

inline std::string pictureCodeOf(const RefServerControl& server, long stamp) {
    const std::string prefix = std::to_string(stamp) + " ";
    std::string code;
    // The last picture drawn for the stamp is the one shown.
    for (const auto& m : server.received("picture_codes").value("messages", nlohmann::json::array())) {
        const std::string text = m.get<std::string>();
        if (text.rfind(prefix, 0) == 0) code = text.substr(prefix.size());
    }
    return code;
}

}  // namespace demo
