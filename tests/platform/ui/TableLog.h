// What the table tests log of the rows the table names.
#pragma once

#include <string>

#include "platform/ui/table/IndexPath.h"

namespace pellox::ui {

inline std::string str(const IndexPath& p) { return std::to_string(p.section) + "." + std::to_string(p.row); }

}  // namespace pellox::ui
