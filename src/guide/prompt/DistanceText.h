// Distance texts of route texts: a "*" in a step text, prompt or panel entry stands for
// the distance, written in one of three forms.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The forms of FillDistanceMark.
inline constexpr int kDistanceFormatMetric = 1;  // route-detail steps: "450m", "1.2km"
inline constexpr int kDistanceFormatSpoken = 2;  // spoken prompts: "450米", "1.2公里"
inline constexpr int kDistanceFormatCamera = 3;  // camera prompts: "150米", empty from 1 km

// The longest text a distance text or a filled route text may have.
inline constexpr size_t kDistanceTextMax = 19;
inline constexpr size_t kFilledTextMax = 255;
inline constexpr size_t kFilledTextSize = kFilledTextMax + 1;  // with its terminator

std::string FormatDistanceMetric(uint32_t metres);
std::string FormatDistanceSpoken(uint32_t metres);
std::string FormatDistanceCamera(uint32_t metres);

// text with every "*" replaced by the distance text of the form (any other form: an empty
// distance text), cut to 255 bytes and to outSize - 1, before a character that would not
// fit whole. An outSize of 0 gives an empty text.
std::string FillDistanceMark(int format, std::string_view text, uint32_t metres, size_t outSize);
// text with every "*" removed, cut likewise.
std::string StripDistanceMark(std::string_view text, size_t outSize);
