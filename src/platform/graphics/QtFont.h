// Internal to the drawing layer: its fonts as Qt fonts.
#pragma once

#include <QFont>

#include "platform/graphics/Font.h"

namespace pellox::gfx {

QFont toQFont(const Font& font);

}  // namespace pellox::gfx
