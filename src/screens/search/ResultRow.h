// The 60-point row of the place and intersection lists: a name with its key characters
// in red and the distance above, a grey line below, the direction mark right. The grey
// texts shrink from 15 points down to 12 to fit their width.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace pellox::ui {
class Label;
class TableViewCell;
}  // namespace pellox::ui

namespace resultrow {

inline constexpr double kHeight = 60;
// Row parts by tag.
inline constexpr int kTagName = 1;
inline constexpr int kTagDistance = 2;
inline constexpr int kTagDetail = 3;
inline constexpr int kTagDirection = 5;
// Points between the name and the distance's text.
inline constexpr double kNameGap = 6;
// The grey texts' font, and the smallest they shrink to.
inline constexpr double kGreyFontSize = 15;
inline constexpr double kGreyMinimumFontSize = 12;

struct Content {
    std::string name;
    std::string key;  // its characters are drawn red in the name; none when empty
    int32_t distance = 0;  // metres
    std::string detail;
    int32_t direction = 0;  // sector 0 north to 7 north-west
};

// The texts start at `left`, leaving room for an icon of the caller's.
std::shared_ptr<pellox::ui::TableViewCell> make(const std::string& reuseIdentifier, double left);
void fill(pellox::ui::TableViewCell& cell, const Content& content);
// The label's font: the largest from `size` down to `minimum` in which its text fits its
// width on one line (the smallest when none does).
void fitFontToWidth(pellox::ui::Label& label, double size, double minimum);
// Clockwise turn of the direction mark for a sector; none for a value outside them.
double directionRadians(int32_t sector);

}  // namespace resultrow
