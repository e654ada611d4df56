// A picker of a day (year, month and day wheels) or a time of day (hour and minute
// wheels), kept between an optional minimum and maximum: a date the user turns past
// them turns back to the limit. A date the user picks reports ValueChanged once; a date
// set by code reports nothing. Dates are seconds since 1970-01-01 00:00 UTC, shown in a
// time zone (the process's own unless set).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/controls/PickerView.h"

namespace pellox::ui {

enum class DatePickerMode { Time, Date };

class DatePicker : public Control, private PickerViewDataSource, private PickerViewDelegate {
public:
    explicit DatePicker(const Rect& frame = {});
    ~DatePicker() override;

    DatePickerMode datePickerMode() const { return mode_; }
    void setDatePickerMode(DatePickerMode mode);
    double date() const { return date_; }
    void setDate(double date) { setDate_animated(date, false); }
    // Kept to the limits.
    void setDate_animated(double date, bool animated);
    std::optional<double> minimumDate() const { return min_; }
    void setMinimumDate(std::optional<double> date);
    std::optional<double> maximumDate() const { return max_; }
    void setMaximumDate(std::optional<double> date);
    int minuteInterval() const { return minuteInterval_; }
    // A divisor of 60 from 1 to 30; anything else is ignored.
    void setMinuteInterval(int minutes);
    int timeZoneOffset() const { return zoneOffset_; }
    void setTimeZoneOffset(int secondsEastOfUtc);

    // The wheels (tests turn them).
    PickerView& pickerView() const { return *picker_; }

    void setFrame(const Rect& frame) override;
    std::string className() const override { return "DatePicker"; }
    // "yyyy-MM-dd" or "HH:mm" in the picker's time zone.
    std::string text() const override;

private:
    struct Local;
    int numberOfComponentsInPickerView(PickerView&) override;
    int pickerView_numberOfRowsInComponent(PickerView&, int component) override;
    std::string pickerView_titleForRow_forComponent(PickerView&, int row, int component) override;
    double pickerView_widthForComponent(PickerView&, int component) override;
    void pickerView_didSelectRow_inComponent(PickerView&, int row, int component) override;
    Local local(double date) const;
    double fromLocal(const Local& l) const;
    double clampToLimits(double date) const;
    int firstYear() const;
    int lastYear() const;
    void showDate(bool animated);

    DatePickerMode mode_ = DatePickerMode::Date;
    double date_ = 0;
    std::optional<double> min_, max_;
    int minuteInterval_ = 1;
    int zoneOffset_ = 0;
    std::shared_ptr<PickerView> picker_;
};

}  // namespace pellox::ui
