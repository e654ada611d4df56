// The four kinds of the user's own records (marks, destinations, own cameras, tracks),
// each reached through its store's face as the screens and the sync worker reach it, so
// that one case can run over all four.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace userdatatest {

struct RecordKind {
    const char* name;
    const char* category;
    // Stores a record of its own under the id in `state` (n spreads the positions); a
    // mark goes into the group "公司".
    std::function<bool(const std::string& id, int n, int32_t state)> add;
    // The editor's save: the record read back, one text field set to `text`, saved as
    // changed.
    std::function<bool(const std::string& id, const std::string& text)> edit;
    std::function<int32_t(const std::string& id)> state;
    std::function<bool(int32_t state, const std::string& id)> setState;
    // Records not yet on the server, as the favourites screen counts them.
    std::function<int32_t()> pending;
    // The fields the server and another device must hold, as text (a mark's with its
    // group's name); none when no live record has the id.
    std::function<std::optional<std::string>(const std::string& id)> fields;
    // The ids of the live records the lists show, sorted.
    std::function<std::vector<std::string>()> listed;
};

const std::vector<RecordKind>& recordKinds();

}  // namespace userdatatest
