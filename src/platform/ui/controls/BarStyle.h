// The look of bars: the tinted default or black.
#pragma once

namespace pellox::ui {

enum class BarStyle { Default, Black };

}  // namespace pellox::ui
