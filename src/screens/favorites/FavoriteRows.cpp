/*
 * Small helpers without state of their own for the favourites screens: they build views, turn
 * stored seconds and metres into text, and put the answers of the mark store and the login state
 * into a form a screen can use directly.
 */
#include "screens/favorites/FavoriteRows.h"

#include <cmath>
#include <ctime>

#include "engine/text/NumberText.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "screens/framework/UILib_Common.h"
#include "screens/framework/UILibrary.h"
#include "userdata/account/LoginUserInfo.h"
#include "userdata/store/UserDataMarkIF.h"

using namespace pellox::ui;

namespace favoriterows {

void addTitleBar(View& root, const std::string& title) {
    const double width = root.bounds().size.width;
    auto bar = std::make_shared<View>(Rect(0, 0, width, kFavoriteBarHeight));
    bar->setName("m_titleBar");
    bar->setBackgroundColor(Color::rgb(0x2F6FB6));
    root.addSubview(bar);
    // 80 points stay free at each side, which keeps the title centred: on a width of 320 it runs
    // from 80 to 240.
    auto label = std::make_shared<Label>(Rect(80, 0, width - 160, kFavoriteBarHeight));
    label->setName("m_titleLabel");
    label->setTag(10);
    label->setFont(Font::systemFont(18));
    label->setUserInteractionEnabled(false);
    label->setText(title);
    label->setTextColor(whiteColor());
    label->setTextAlignment(TextAlignment::Center);
    root.addSubview(label);
}

std::shared_ptr<Button> editButton(const std::string& name, int tag) {
    const Image edit = UILib_Common::Instance().getUIImageObject("button_edit.png");
    // Without the picture the button still gets 30 by 30 points, as a zero size would leave
    // nothing to tap.
    const Size s = edit.isNull() ? Size{30, 30} : edit.size();
    auto button = std::make_shared<Button>(Rect(0, 0, s.width, s.height));
    button->setName(name);
    button->setTag(tag);
    button->setImage_forState(edit, kControlStateNormal);
    return button;
}

std::string timeText(const std::string& seconds) {
    const double value = pellox::text::readNumber(seconds).value_or(0.0);
    // Fractions go down to the whole second: "86400.7" counts as 86400, which is 1970-01-02
    // 00:00:00 where local time is UTC.
    const time_t t = static_cast<time_t>(std::floor(value));
    std::tm local{};
    char out[32] = {};
    if (!localtime_r(&t, &local) || !std::strftime(out, sizeof out, "%Y-%m-%d %H:%M:%S", &local)) return {};
    return out;
}

std::string trackDetail(const std::string& startTime, double metres) {
    return "收藏时间:" + timeText(startTime) + " 长度:" + UILibrary::Instance().FormatDist(static_cast<int32_t>(metres));
}

std::string addMarkGroup(const std::string& name) {
    UserDataGroup group;
    group.GroupName = name;
    // The name is checked before the limit, so a name already in use gets its own message even
    // when the groups are full.
    if (UserDataMarkIF::CheckGroupData(group)) return "分组名称已经存在，请使用其他名称";
    // A missing list counts as no groups: the limit then lets the name pass and the insertion
    // decides.
    if (UserDataMarkIF::GetUserGroupData().value_or(std::vector<UserDataGroup>{}).size() >=
        static_cast<size_t>(MarkGroupType::MaxGroups))
        return "标记点分组已满，添加前请先删除其他分组";
    return UserDataMarkIF::InsertGroupData(group) == 0 ? "添加成功" : "抱歉,添加失败请重试";
}

bool deletesForever() { return LoginUserInfo::Instance().userLogined() == UserLoginState::Nobody; }

}  // namespace favoriterows
