/*
 * Keeps one moment, date_, in seconds since 1970 UTC, and shows it on the wheels of a PickerView
 * for which it is both data source and delegate. local() splits the moment into calendar fields at
 * a fixed zone offset and fromLocal() joins them again. Setters change the state, reload the
 * wheels where their rows may differ, then select the rows through showDate(). A wheel turned by
 * the user changes one field in pickerView_didSelectRow_inComponent(), which clamps the result,
 * shows it and reports a changed value.
 */
#include "platform/ui/controls/DatePicker.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace pellox::ui {
namespace {

constexpr int kDefaultFirstYear = 1900, kDefaultLastYear = 2100;

// Days since 1970-01-01 of a day of the proleptic Gregorian calendar, and back.
int64_t daysFromCivil(int64_t y, int m, int d) {
    // Years are counted from March, so the leap day falls at the end of a year and month lengths
    // follow one formula. 1 January 1970 becomes day 306 of year 1969, and the sum comes to 719468
    // - 719468 = 0.
    y -= m <= 2;
    // Division truncates towards zero, so negative years are shifted first to round down: year -1
    // lands in era -1 as its year 399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Days before the month, counted from March: April gives (153 + 2) / 5 = 31, May gives (306 +
    // 2) / 5 = 61.
    const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civilFromDays(int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Takes out the leap days before dividing by 365. Day 1460 is the leap day closing year 3:
    // less 1460 / 1460 = 1 it gives 1459 / 365 = 3, where a plain division would give 4.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February close the March-based year, so they belong to the next calendar year.
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

int daysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    // 2000 is a leap year and 1900 is not. The clamp keeps the index inside the table.
    return m == 2 && leap ? 29 : days[std::clamp(m, 1, 12) - 1];
}

// Seconds east of UTC as in force now, daylight saving included. The picker applies this one
// offset to every date.
int processZoneOffset() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return static_cast<int>(tm.tm_gmtoff);
}

std::string twoDigits(int v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}

}  // namespace

struct DatePicker::Local {
    int year = 1970, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
};

DatePicker::DatePicker(const Rect& frame)
    : Control(Rect(frame.origin.x, frame.origin.y, frame.size.width > 0 ? frame.size.width : 320, kPickerHeight)),
      zoneOffset_(processZoneOffset()) {
    date_ = std::floor(std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count());
    picker_ = std::make_shared<PickerView>(Rect(0, 0, bounds().size.width, kPickerHeight));
    picker_->setAutoresizingMask(kFlexibleWidth);
    addSubview(picker_);
    picker_->setDataSource(this);
    picker_->setDelegate(this);
    showDate(false);
}

// The picker is shared and may outlive this object, so its plain pointers back here are cleared.
DatePicker::~DatePicker() {
    picker_->setDataSource(nullptr);
    picker_->setDelegate(nullptr);
}

// The height asked for is ignored: the control is always as tall as its wheels.
void DatePicker::setFrame(const Rect& frame) {
    Control::setFrame(Rect(frame.origin.x, frame.origin.y, frame.size.width, kPickerHeight));
}

DatePicker::Local DatePicker::local(double date) const {
    const int64_t t = static_cast<int64_t>(std::floor(date)) + zoneOffset_;
    // Rounds down before 1970 as well: t = -1 gives day -1 and second 86399, which is 23:59:59 on
    // 31 December 1969.
    const int64_t days = t >= 0 ? t / 86400 : (t - 86399) / 86400;
    const int64_t secs = t - days * 86400;
    Local l;
    civilFromDays(days, l.year, l.month, l.day);
    l.hour = static_cast<int>(secs / 3600);
    l.minute = static_cast<int>(secs / 60 % 60);
    l.second = static_cast<int>(secs % 60);
    return l;
}

double DatePicker::fromLocal(const Local& l) const {
    // A day the month lacks becomes its last one, so 31 April is read as 30 April.
    const int64_t days = daysFromCivil(l.year, l.month, std::min(l.day, daysInMonth(l.year, l.month)));
    return double(days * 86400 + l.hour * 3600 + l.minute * 60 + l.second - zoneOffset_);
}

// The limit setters keep the minimum no later than the maximum, so the result meets both.
double DatePicker::clampToLimits(double date) const {
    if (min_ && date < *min_) date = *min_;
    if (max_ && date > *max_) date = *max_;
    return date;
}

int DatePicker::firstYear() const { return min_ ? local(*min_).year : kDefaultFirstYear; }
// Never before the first year, so the year wheel has at least one row even when the minimum lies
// past 2100 and no maximum is set.
int DatePicker::lastYear() const { return std::max(firstYear(), max_ ? local(*max_).year : kDefaultLastYear); }

void DatePicker::setDatePickerMode(DatePickerMode mode) {
    mode_ = mode;
    picker_->reloadAllComponents();
    showDate(false);
}

void DatePicker::setDate_animated(double date, bool animated) {
    // Infinity and NaN cannot be converted to the whole seconds local() works with, so the old
    // date stays.
    if (!std::isfinite(date)) return;
    date_ = clampToLimits(date);
    showDate(animated);
}

void DatePicker::setMinimumDate(std::optional<double> date) {
    min_ = date && std::isfinite(*date) ? date : std::nullopt;
    // The newer limit wins and takes the other along. Year rows count from firstYear(), so the
    // wheels are reloaded before the date is set again.
    if (min_ && max_ && *max_ < *min_) max_ = min_;
    picker_->reloadAllComponents();
    setDate(date_);
}

void DatePicker::setMaximumDate(std::optional<double> date) {
    max_ = date && std::isfinite(*date) ? date : std::nullopt;
    if (min_ && max_ && *min_ > *max_) min_ = max_;
    picker_->reloadAllComponents();
    setDate(date_);
}

void DatePicker::setMinuteInterval(int minutes) {
    // Only divisors of 60 up to 30 are taken, so the rows fill the hour evenly: 15 gives 00, 15,
    // 30 and 45.
    if (minutes < 1 || minutes > 30 || 60 % minutes != 0) return;
    minuteInterval_ = minutes;
    picker_->reloadAllComponents();
    showDate(false);
}

void DatePicker::setTimeZoneOffset(int seconds) {
    // The moment itself stays the same; only its reading on the wheels and in text() shifts.
    zoneOffset_ = std::clamp(seconds, -14 * 3600, 14 * 3600);
    picker_->reloadAllComponents();
    showDate(false);
}

void DatePicker::showDate(bool animated) {
    const Local l = local(date_);
    if (mode_ == DatePickerMode::Date) {
        picker_->selectRow_inComponent_animated(l.year - firstYear(), 0, animated);
        picker_->selectRow_inComponent_animated(l.month - 1, 1, animated);
        // Must come before the day is selected: the number of rows follows the month of date_, and
        // the wheel may still have the previous month's.
        picker_->reloadComponent(2);  // the month's number of days
        picker_->selectRow_inComponent_animated(l.day - 1, 2, animated);
    } else {
        picker_->selectRow_inComponent_animated(l.hour, 0, animated);
        // Rounds down to a row: at an interval of 15, minute 47 shows as 45, while date_ and
        // text() keep 47.
        picker_->selectRow_inComponent_animated(l.minute / minuteInterval_, 1, animated);
    }
    setNeedsDisplay();
}

std::string DatePicker::text() const {
    const Local l = local(date_);
    if (mode_ == DatePickerMode::Time) return twoDigits(l.hour) + ":" + twoDigits(l.minute);
    return std::to_string(l.year) + "-" + twoDigits(l.month) + "-" + twoDigits(l.day);
}

int DatePicker::numberOfComponentsInPickerView(PickerView&) { return mode_ == DatePickerMode::Date ? 3 : 2; }

// Limits shorten only the year wheel. Months, days and times beyond them can still be picked, and
// the selection handler then clamps the date.
int DatePicker::pickerView_numberOfRowsInComponent(PickerView&, int component) {
    if (mode_ == DatePickerMode::Time) return component == 0 ? 24 : 60 / minuteInterval_;
    const Local l = local(date_);
    switch (component) {
        case 0: return lastYear() - firstYear() + 1;
        case 1: return 12;
        default: return daysInMonth(l.year, l.month);
    }
}

std::string DatePicker::pickerView_titleForRow_forComponent(PickerView&, int row, int component) {
    if (mode_ == DatePickerMode::Time) return twoDigits(component == 0 ? row : row * minuteInterval_);
    switch (component) {
        case 0: return std::to_string(firstYear() + row) + "年";
        case 1: return std::to_string(row + 1) + "月";
        default: return std::to_string(row + 1) + "日";
    }
}

double DatePicker::pickerView_widthForComponent(PickerView&, int component) {
    if (mode_ == DatePickerMode::Date && component == 0) return bounds().size.width * 0.4;
    return -1;
}

void DatePicker::pickerView_didSelectRow_inComponent(PickerView&, int row, int component) {
    // A target of the event below may release the picker; this reference keeps it alive to the end
    // of the method.
    auto keep = weak_from_this().lock();
    Local l = local(date_);
    if (mode_ == DatePickerMode::Date) {
        if (component == 0) l.year = firstYear() + row;
        if (component == 1) l.month = row + 1;
        if (component == 2) l.day = row + 1;
        // Turning the month from 31 January 2023 to February gives 28 February. The time of day is
        // kept, as the other fields are untouched.
        l.day = std::min(l.day, daysInMonth(l.year, l.month));
    } else {
        if (component == 0) l.hour = row;
        if (component == 1) l.minute = row * minuteInterval_;
        l.second = 0;
    }
    const double old = date_;
    date_ = clampToLimits(fromLocal(l));
    // A day past the month's end, or a date past a limit, turns the wheels back.
    showDate(true);
    // Compared after clamping, so a pick that a limit turns back to the old date reports nothing.
    if (date_ != old) sendActionsForControlEvents(ControlEvent::ValueChanged);
}

}  // namespace pellox::ui
