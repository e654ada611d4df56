#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/controls/DatePicker.h"
#include "platform/ui/controls/PickerView.h"
#include "platform/ui/scroll/ScrollView.h"
#include "ui/UiHarness.h"

namespace pellox::ui {
namespace {

constexpr int kBeijing = 8 * 3600;

// Seconds of a day at midnight in Beijing.
double day(int y, int m, int d) {
    // Days from 1970-01-01 by counting, to stay apart from the code under test.
    auto leap = [](int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; };
    const int month[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    long days = 0;
    for (int year = 1970; year < y; ++year) days += leap(year) ? 366 : 365;
    for (int year = y; year < 1970; ++year) days -= leap(year) ? 366 : 365;
    for (int i = 1; i < m; ++i) days += month[i - 1] + (i == 2 && leap(y) ? 1 : 0);
    days += d - 1;
    return double(days) * 86400 - kBeijing;
}

class PickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        rootView = &h.startPlainScreen();
    }
    // Turns a wheel by whole rows (positive: later rows come into the band), slowly.
    void turn(View& wheel, int rows) {
        const Point c = h.centerOf(wheel);
        h.drag({c.x, c.y + 10}, {c.x, c.y + 10 - rows * kPickerRowHeight}, 400, 8);
        h.advance(1000);  // the spring back from past an end, the snap and the date's own turn
    }

    test::UiHarness h;
    View* rootView = nullptr;
};

struct Cities : PickerViewDataSource, PickerViewDelegate {
    std::vector<std::string> names{"北京", "上海", "广州", "深圳", "天津"};
    std::vector<std::string> chosen;
    int numberOfComponentsInPickerView(PickerView&) override { return 1; }
    int pickerView_numberOfRowsInComponent(PickerView&, int) override { return static_cast<int>(names.size()); }
    std::string pickerView_titleForRow_forComponent(PickerView&, int row, int) override {
        return names[static_cast<size_t>(row)];
    }
    void pickerView_didSelectRow_inComponent(PickerView&, int row, int) override {
        chosen.push_back(names[static_cast<size_t>(row)]);
    }
};

TEST_F(PickerTest, AWheelStopsOnARowAndReportsOnlyWhatTheUserTurnedTo) {
    Cities cities;
    auto picker = std::make_shared<PickerView>(Rect(0, 200, 320, 0));
    EXPECT_EQ(picker->frame().size.height, kPickerHeight);
    picker->setDataSource(&cities);
    picker->setDelegate(&cities);
    rootView->addSubview(picker);
    EXPECT_EQ(picker->selectedRowInComponent(0), 0);
    View& wheel = *picker->viewForComponent(0);
    turn(wheel, 2);
    EXPECT_EQ(picker->selectedRowInComponent(0), 2);
    EXPECT_EQ(cities.chosen, (std::vector<std::string>{"广州"}));
    EXPECT_EQ(picker->text(), "广州");

    // A flick runs on, but never past the last row, and stops on a row.
    const Point c = h.centerOf(wheel);
    h.swipe({c.x, c.y + 60}, {c.x, c.y - 60}, 60, 3);
    ASSERT_TRUE(h.advanceUntil([&] { return cities.chosen.size() == 2; }, 3000));
    EXPECT_EQ(picker->selectedRowInComponent(0), 4);

    // A tap on the row above the band turns the wheel back by one.
    h.tap({c.x, c.y - kPickerRowHeight});
    h.advance(kScrollAnimationMs);
    EXPECT_EQ(picker->selectedRowInComponent(0), 3);

    picker->selectRow_inComponent_animated(0, 0, false);
    EXPECT_EQ(picker->selectedRowInComponent(0), 0);
    EXPECT_EQ(cities.chosen, (std::vector<std::string>{"广州", "天津", "深圳"})) << "the row set by code is not told";
}

TEST_F(PickerTest, ADatePickerKeepsItsDateBetweenTheLimitsAndReportsOnce) {
    auto picker = std::make_shared<DatePicker>(Rect(0, 200, 320, 0));
    picker->setTimeZoneOffset(kBeijing);
    picker->setMinimumDate(day(1900, 1, 1));
    picker->setMaximumDate(day(2013, 5, 12));
    picker->setDate(day(1980, 1, 1));
    rootView->addSubview(picker);
    int changes = 0;
    picker->addTarget(ControlEvent::ValueChanged, [&] { ++changes; });
    EXPECT_EQ(picker->text(), "1980-01-01");
    EXPECT_EQ(changes, 0) << "set by code";

    // Year 1980 + 40 is past the maximum: the date comes back to it, and the wheels too.
    View& years = *picker->pickerView().viewForComponent(0);
    turn(years, 40);
    EXPECT_EQ(picker->text(), "2013-01-01") << "2020 lies past the maximum year";
    EXPECT_EQ(changes, 1);
    View& months = *picker->pickerView().viewForComponent(1);
    turn(months, 7);
    EXPECT_EQ(picker->date(), day(2013, 5, 12)) << "August 2013 lies past 12 May 2013";
    EXPECT_EQ(picker->pickerView().selectedRowInComponent(1), 4);
    EXPECT_EQ(picker->pickerView().selectedRowInComponent(2), 11);
    EXPECT_EQ(changes, 2);

    // The 31st of a month of 30 days becomes the 30th.
    picker->setDate(day(2012, 3, 31));
    turn(months, 1);
    EXPECT_EQ(picker->text(), "2012-04-30");
    EXPECT_EQ(picker->pickerView().numberOfRowsInComponent(2), 30);

    picker->setDate(day(1800, 1, 1));
    EXPECT_EQ(picker->text(), "1900-01-01") << "kept to the minimum";
    picker->setDatePickerMode(DatePickerMode::Time);
    picker->setMinimumDate(std::nullopt);
    picker->setMinuteInterval(15);
    picker->setDate(day(2013, 1, 1) + 9 * 3600 + 40 * 60);
    EXPECT_EQ(picker->pickerView().selectedRowInComponent(1), 2) << "09:40 shows on 30";
    turn(*picker->pickerView().viewForComponent(1), 1);
    EXPECT_EQ(picker->text(), "09:45");
}

}  // namespace
}  // namespace pellox::ui
