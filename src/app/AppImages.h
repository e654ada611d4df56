// Pictures the start-up shows from stored bytes (the advertisement's).
#pragma once

#include <string>

#include "platform/ui/Image.h"

// A null image when the bytes are no picture.
pellox::ui::Image App_ImageFromBytes(const std::string& bytes);
