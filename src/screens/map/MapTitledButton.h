// A plain titled button of the map screens' own layouts, added to its parent.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Geometry.h"

namespace pellox::ui {
class Button;
class View;
}  // namespace pellox::ui

std::shared_ptr<pellox::ui::Button> addTitledButton(pellox::ui::View& parent, const std::string& name,
                                                    const pellox::ui::Rect& frame, const std::string& title,
                                                    std::function<void()> action);
