// Positions and point lists of the route makers' truth files (pairs of longitude and
// latitude) checked against a parsed model.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/geo/NoteInfo.h"

namespace guidetest {

inline GeoLocation location(const nlohmann::json& pair) {
    return GeoLocation(pair.at(0).get<int32_t>(), pair.at(1).get<int32_t>());
}

inline void expectNodes(const std::vector<NoteInfo>& nodes, const nlohmann::json& truth,
                        const std::string& what) {
    ASSERT_EQ(nodes.size(), truth.size()) << what;
    for (size_t k = 0; k < nodes.size(); ++k) {
        EXPECT_EQ(nodes[k].notePos, location(truth[k])) << what << " node " << k;
    }
}

}  // namespace guidetest
