// What both favourites screens do the same way: the title bar, the small edit button of
// a row, the saved-time text and adding a mark group.
#pragma once

#include <memory>
#include <string>

namespace pellox::ui {
class Button;
class View;
}  // namespace pellox::ui

inline constexpr double kFavoriteBarHeight = 44;

namespace favoriterows {

// The blue bar across the top with its centred title.
void addTitleBar(pellox::ui::View& root, const std::string& title);
// A button of the size of the edit picture, showing it.
std::shared_ptr<pellox::ui::Button> editButton(const std::string& name, int tag);
// Seconds since 1970 as text, shown as local "yyyy-MM-dd HH:mm:ss"; empty when unreadable.
std::string timeText(const std::string& seconds);
// A track row's detail: "收藏时间:… 长度:…" with its start time and its length. It takes
// two lines where one does not hold it beside the row's edit button, so the length reads
// whole.
std::string trackDetail(const std::string& startTime, double metres);
inline constexpr int kTrackDetailLines = 2;

// Adds the mark group of that name; the toast that tells how it went.
std::string addMarkGroup(const std::string& name);
// Deletes forever exactly when nobody is logged in (else the servers are told).
bool deletesForever();

}  // namespace favoriterows
