// Handing out parts of a published walk or bus route: each keeps the whole result alive,
// so a reader is never left with a route the next request has replaced.
#pragma once

#include <memory>
#include <optional>
#include <vector>

namespace walkbus {

// A member of the owner's result, sharing its ownership.
template <typename T, typename Owner>
std::shared_ptr<const T> member(const std::shared_ptr<Owner>& owner, const T& part) {
    return std::shared_ptr<const T>(owner, &part);
}

// A copy of element n; nothing when there is none.
template <typename T>
std::optional<T> copyAt(const std::vector<T>& list, int n) {
    if (n < 0 || static_cast<size_t>(n) >= list.size()) return std::nullopt;
    return list[static_cast<size_t>(n)];
}

}  // namespace walkbus
