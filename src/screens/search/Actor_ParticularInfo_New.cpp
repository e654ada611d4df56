/*
 * Shows the details of one place, with buttons to route from or to it, search around it, store it
 * or send it as a text message. reloadData drives the display: the delegate fills
 * m_particularInfo, setLabelType picks the rows for the kind of place, updateLabelText packs them,
 * updateBtnState shows or hides the two inner buttons, and the layout places it all, so the order
 * of these steps matters. The action buttons work on the same data and navigate through the Cell
 * that the delegate names.
 */
#include "screens/search/Actor_ParticularInfo_New.h"

#include <cstdio>
#include <ctime>

#include "guide/server/RGServer.h"
#include "overlay/manager/BMKOverlayType.h"
#include "platform/phone/Recorders.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/controls/NavigationBar.h"
#include "platform/ui/scroll/ScrollView.h"
#include "screens/framework/Cell.h"
#include "screens/framework/CellFactory.h"
#include "screens/framework/UICalcMethod.h"
#include "screens/framework/UIWebPage.h"
#include "screens/search/SearchScreenParts.h"
#include "screens/widgets/TranslucentControls.h"
#include "userdata/store/StoreCommon.h"
#include "userdata/store/UserDataEeyeCache.h"
#include "userdata/store/UserDataInfo.h"
#include "userdata/store/UserDataMarkManger.h"

using namespace pellox::ui;

namespace {

constexpr const char* kRouteEditor = "Cell_Src_Route_Calc_Edit";
constexpr int kPendingDestination = 1;
constexpr int kPendingStart = 3;
constexpr double kPhoneBtnSize = 30;
// Width taken from the text in the phone row: a gap of 10 and the button's 40.
constexpr double kPhoneNarrowing = 50;

// Indexed by label type, so the order has to follow the label constants, and a new type needs its
// title here.
const char* const kTitles[] = {"", "名   称:", "地   址:", "电   话:", "描   述:", "收藏时间:", "公交站点:", "公交名称:"};

// One handler for all panels, empty until setPhoneServices fills it; while it is empty btnPhone
// uses the built-in way of calling.
Actor_ParticularInfo_New::CallHandler& callHandler() {
    static Actor_ParticularInfo_New::CallHandler handler;
    return handler;
}

Actor_ParticularInfo_New::MessageHandler& messageHandler() {
    static Actor_ParticularInfo_New::MessageHandler handler;
    return handler;
}

// An empty text turns its row into kNone, which updateLabelText leaves out.
int checkInfo(const std::string& text, int labelType) { return text.empty() ? Actor_ParticularInfo_New::kNone : labelType; }

// "yyyy-MM-dd HH:mm:ss" in local time as the stores' seconds text; 0 when unreadable.
std::string storeSeconds(const std::string& storeTime) {
    std::tm tm{};
    double seconds = 0;
    // All six numbers must be read, or the time stays 0; a date without a clock time therefore
    // counts as unreadable.
    if (std::sscanf(storeTime.c_str(), "%d-%d-%d %d:%d:%d", &tm.tm_year, &tm.tm_mon, &tm.tm_mday, &tm.tm_hour,
                    &tm.tm_min, &tm.tm_sec) == 6) {
        // std::tm counts years from 1900 and months from 0, so 2012-05 becomes 112 and 4. The -1
        // below lets mktime work out whether summer time applies.
        tm.tm_year -= 1900;
        tm.tm_mon -= 1;
        tm.tm_isdst = -1;
        const std::time_t t = std::mktime(&tm);
        if (t != static_cast<std::time_t>(-1)) seconds = static_cast<double>(t);
    }
    return userstore::secondsText(seconds);
}

// The frame stays empty here; updateInterFaceAtOrientation gives the button its place.
std::shared_ptr<Button> actionButton(View& panel, const char* name, const char* title, std::function<void()> action) {
    auto button = searchui::addButton(panel, name, 0, title, Rect(), std::move(action));
    button->setBackgroundColor(Color::rgb(0x3A6EA5));
    button->setTitleColor_forState(whiteColor(), kControlStateNormal);
    button->setTitleFont(Font::boldSystemFont(13));
    return button;
}

}  // namespace

// Replaces both handlers at once for all panels; an empty one brings back the built-in call or
// message composer.
void Actor_ParticularInfo_New::setPhoneServices(CallHandler call, MessageHandler message) {
    callHandler() = std::move(call);
    messageHandler() = std::move(message);
}

Actor_ParticularInfo_New::Actor_ParticularInfo_New(const Rect& frame) : View(frame) {
    setName("m_actorParticular");
    setBackgroundColor(whiteColor());
    setAutoresizingMask(kFlexibleWidth | kFlexibleHeight);
    auto bar = searchui::addTitleBar(*this, "详细信息", [this] { returnBtn(); }, [this] { ParticularInfo_MaxReturnCell(); });
    m_naviBar = bar.bar;
    m_naviBar->setAutoresizingMask(kFlexibleWidth);
    bar.home->setAutoresizingMask(kFlexibleLeftMargin);

    m_scrollView = std::make_shared<ScrollView>(Rect());
    m_scrollView->setName("m_scrollView");
    addSubview(m_scrollView);
    m_infoKindView = std::make_shared<View>(Rect());
    m_infoKindView->setName("m_infoKindView");
    m_scrollView->addSubview(m_infoKindView);
    // Needs m_infoKindView, to which it adds the labels.
    initLabel();
    m_phoneBtn = searchui::addButton(*m_infoKindView, "m_phoneBtn", 0, "拨打",
                                     Rect(0, 0, kPhoneBtnSize + 10, kPhoneBtnSize), [this] { btnPhone(); });
    m_phoneBtn->setBackgroundColor(Color::rgb(0x2E9E4F));
    m_phoneBtn->setTitleColor_forState(whiteColor(), kControlStateNormal);
    m_moreInfoBtn = searchui::addButton(*m_infoKindView, "m_moreInfoBtn", 0, "更多信息", Rect(0, 0, 90, 30),
                                        [this] { btnMoreInfo(); });
    m_moreInfoBtn->setTitleColor_forState(Color::rgb(0x3A6EA5), kControlStateNormal);

    m_actionKindView = std::make_shared<View>(Rect());
    m_actionKindView->setName("m_actionKindView");
    m_actionKindView->setBackgroundColor(Color::rgb(0xE8ECF2));
    addSubview(m_actionKindView);
    m_startLocationBtn = actionButton(*m_actionKindView, "m_startLocationBtn", "设为起点", [this] { btnSetStartLocation(); });
    m_destLocationBtn = actionButton(*m_actionKindView, "m_destLocationBtn", "到这里去", [this] { btnSetDestationLoctaion(); });
    m_aroundSrchBtn = actionButton(*m_actionKindView, "m_aroundSrchBtn", "周边", [this] { btnAroundSearch(); });
    m_storeBtn = actionButton(*m_actionKindView, "m_storeBtn", "收藏", [this] { btnStore(); });
    m_shareBtn = actionButton(*m_actionKindView, "m_shareBtn", "短信", [this] { btnShare(); });
}

Actor_ParticularInfo_New::~Actor_ParticularInfo_New() {
    // The sheet holds this panel as a plain pointer and may outlive it.
    if (m_storeSheet) m_storeSheet->setDelegate(nullptr);
}

// Makes all title and text labels once; later reloads change just their texts and frames. Zero
// lines means that a label may wrap as often as its text needs. The names count from 1, so row 0
// holds m_titleLabel1 and m_infoLabel1.
void Actor_ParticularInfo_New::initLabel() {
    for (int row = 0; row < kRows; ++row) {
        for (auto* slot : {&m_arrTitleLabel[row], &m_arrTextLabel[row]}) {
            auto label = std::make_shared<Label>(Rect(kTitleX, 0, 0, 0));
            label->setFont(Font::systemFont(kFontSize));
            label->setNumberOfLines(0);
            label->setBackgroundColor(clearColor());
            m_infoKindView->addSubview(label);
            *slot = label;
        }
        m_arrTitleLabel[row]->setName("m_titleLabel" + std::to_string(row + 1));
        m_arrTextLabel[row]->setName("m_infoLabel" + std::to_string(row + 1));
    }
}

void Actor_ParticularInfo_New::reloadData() {
    if (!m_delegate) return;
    // The struct is not cleared first, so whatever the delegate does not write keeps its value
    // from the previous place.
    m_delegate->setParticularInfo(&m_particularInfo);
    m_currentPageType = m_particularInfo.particularInfoType;
    setLabelType();
    updateLabelText();
    updateBtnState();
    updateInterFaceAtOrientation(Application::shared().statusBarOrientation());
}

void Actor_ParticularInfo_New::layoutSubviews() {
    View::layoutSubviews();
    // Column widths follow the status bar's orientation, while the panel's own bounds place the
    // scroll view and the action buttons.
    updateInterFaceAtOrientation(Application::shared().statusBarOrientation());
}

void Actor_ParticularInfo_New::setLabelType() {
    const tagParticularInfo_t& p = m_particularInfo;
    auto& t = m_arrLabelType_;
    switch (p.particularInfoType) {
        case kParticularBusStation: {
            t = {checkInfo(p.labelInfoBusStop, kBusStop), checkInfo(p.labelInfoBusName, kBusLines), kNone, kNone,
                 kNone};
            m_bShowPhoneCallBtn = false;
            m_bShowMoreInfoBtn = false;
            std::vector<std::string> lines;
            if (t[1] != kNone) {
                // The list comes as one text, with "等" at its end when it is cut short. "1路,2路等"
                // loses the "等" and splits at the comma into "1路" and "2路", so no button carries
                // the suffix into a line search.
                std::string names = p.labelInfoBusName;
                const std::string etc = "等";
                if (names.size() >= etc.size() && names.compare(names.size() - etc.size(), etc.size(), etc) == 0)
                    names.erase(names.size() - etc.size());
                size_t from = 0;
                for (;;) {
                    const size_t comma = names.find(',', from);
                    lines.push_back(names.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
                    if (comma == std::string::npos) break;
                    from = comma + 1;
                }
            }
            // Buttons are thrown away just when the lines differ; the layout then makes new ones,
            // seeing that the two counts no longer match. With the same lines a reload keeps the
            // buttons.
            if (lines != m_arrBusStation_) {
                for (const auto& button : m_arrStationBtn_) button->removeFromSuperview();
                m_arrStationBtn_.clear();
                m_arrBusStation_ = std::move(lines);
            }
            return;
        }
        case kParticularMark:
        case kParticularHistory:
        case kParticularEeye:
            t = {checkInfo(p.labelInfoName, kName), checkInfo(p.labelInfoAdress, kAddress),
                 checkInfo(p.labelInfoPhone, kPhone), checkInfo(p.labelInfoStoreTime, kStoreTime),
                 checkInfo(p.labelInfoAppraise, kAppraise)};
            break;
        case kParticularIntersection: t = {checkInfo(p.labelInfoName, kName), kNone, kNone, kNone, kNone}; return;
        case kParticularPoi:
        case kParticularMapPick:
        case 5:
        case kParticularLongPress:
            t = {checkInfo(p.labelInfoName, kName), checkInfo(p.labelInfoAdress, kAddress),
                 checkInfo(p.labelInfoPhone, kPhone), kNone, kNone};
            break;
        default: return;
    }
    // The third slot holds the phone in the layouts that get here, and checkInfo has made it kNone
    // if there is no number.
    m_bShowPhoneCallBtn = t[2] == kPhone;
    m_bShowMoreInfoBtn = p.bMoreInfo;
}

// Returns a reference into m_particularInfo, or to a shared empty text, so it must not be kept
// across a reload. kBusLines has no case of its own: its names appear as buttons, and the label
// stays empty.
const std::string& Actor_ParticularInfo_New::textOf(int labelType) const {
    static const std::string none;
    const tagParticularInfo_t& p = m_particularInfo;
    switch (labelType) {
        case kName: return p.labelInfoName;
        case kAddress: return p.labelInfoAdress;
        case kPhone: return p.labelInfoPhone;
        case kAppraise: return p.labelInfoAppraise;
        case kStoreTime: return p.labelInfoStoreTime;
        case kBusStop: return p.labelInfoBusStop;
        default: return none;
    }
}

void Actor_ParticularInfo_New::updateLabelText() {
    for (int row = 0; row < kRows; ++row) {
        m_arrTitleLabel[row]->setText("");
        m_arrTextLabel[row]->setText("");
    }
    // Rows are packed without gaps. Types {kName, kNone, kPhone, kNone, kNone} put the name in row
    // 0 and the phone in row 1, giving m_iLabelNum_ 2 and m_iPhoneBtnIndex_ 1.
    m_iLabelNum_ = 0;
    m_iPhoneBtnIndex_ = -1;
    for (int type : m_arrLabelType_) {
        if (type == kNone) continue;
        m_arrTitleLabel[m_iLabelNum_]->setText(kTitles[type]);
        m_arrTextLabel[m_iLabelNum_]->setText(textOf(type));
        if (type == kPhone) m_iPhoneBtnIndex_ = m_iLabelNum_;
        ++m_iLabelNum_;
    }
}

void Actor_ParticularInfo_New::updateBtnState() {
    // The flag alone is not enough, as an intersection page leaves it unchanged; having no phone
    // row, such a page has index -1 and the button stays hidden.
    m_phoneBtn->setHidden(!m_bShowPhoneCallBtn || m_iPhoneBtnIndex_ < 0);
    m_moreInfoBtn->setHidden(!m_bShowMoreInfoBtn);
}

void Actor_ParticularInfo_New::updateInterFaceAtOrientation(int orientation) {
    if (!m_infoKindView) return;
    const bool landscape = isLandscape(orientation);
    const double width = bounds().size.width;
    const double height = bounds().size.height;
    // The scroll view fills what the title bar and the action panel leave; the maximum keeps its
    // height from going negative in a very low panel.
    m_scrollView->setFrame(Rect(0, kBarHeight, width, std::max(0.0, height - kBarHeight - kActionHeight)));
    m_actionKindView->setFrame(Rect(0, height - kActionHeight, width, kActionHeight));
    const std::vector<Button*> actions = {m_startLocationBtn.get(), m_destLocationBtn.get(), m_aroundSrchBtn.get(),
                                          m_storeBtn.get(), m_shareBtn.get()};
    // The five buttons share the width evenly: at 320 each slot is 64 wide and its button 58, with
    // 3 free on either side.
    const double slot = width / actions.size();
    for (size_t i = 0; i < actions.size(); ++i) actions[i]->setFrame(Rect(i * slot + 3, 6, slot - 6, kActionHeight - 12));

    const double column = landscape ? 400 : 235;
    double y = 10;
    double lastTitleX = kTitleX;
    for (int row = 0; row < m_iLabelNum_; ++row) {
        Label& title = *m_arrTitleLabel[row];
        Label& text = *m_arrTextLabel[row];
        const Size titleSize = title.sizeThatFits(Size(1000, 1000));
        // The title keeps its x from initLabel, and its measured width decides where the text
        // beside it begins.
        title.setFrame(Rect(title.frame().origin.x, y, titleSize.width, titleSize.height));
        lastTitleX = title.frame().origin.x;
        const double textX = title.frame().origin.x + titleSize.width + 5;
        const bool phoneRow = row == m_iPhoneBtnIndex_ && !m_phoneBtn->isHidden();
        // In portrait the phone text gets 185 of the 235. The button starts 10 after it and is 40
        // wide, so the row still ends where the others do.
        const double textWidth = phoneRow ? column - kPhoneNarrowing : column;
        double rowEnd = y + titleSize.height;
        // With the stop's name in row 0, row 1 of a station page holds the lines. Its label is
        // left with no height, and the buttons' height decides where the row ends.
        if (m_currentPageType == kParticularBusStation && row == 1) {
            text.setFrame(Rect(textX, y, textWidth, 0));
            rowEnd = y + updateBusStationLabel_originHeight_endX(textX, y, textX + textWidth);
        } else {
            const Size textSize = text.sizeThatFits(Size(textWidth, 10000));
            // At least as high as the title, so a short or empty text cannot pull the next row up
            // over it.
            text.setFrame(Rect(textX, y, textWidth, std::max(textSize.height, titleSize.height)));
            rowEnd = text.frame().origin.y + text.frame().size.height;
        }
        if (phoneRow) {
            // Centred on the title's height, not the text's, so the button stays level with the
            // first line when the number wraps.
            const double middle = y + titleSize.height / 2;
            const Size size = m_phoneBtn->frame().size;
            m_phoneBtn->setFrame(Rect(textX + textWidth + 10, middle - size.height / 2, size.width, size.height));
        }
        y = rowEnd + 5;
    }
    // Takes back the gap added after the last row. One row 20 high starts at 10 and ends at 30, y
    // is then 35 and end 30; with the more-info button, 30 high, end becomes 65 and the panel 75
    // high.
    double end = m_iLabelNum_ > 0 ? y - 5 : 10;
    if (!m_moreInfoBtn->isHidden()) {
        const Size size = m_moreInfoBtn->frame().size;
        m_moreInfoBtn->setFrame(Rect(lastTitleX, end + 5, size.width, size.height));
        end += 5 + size.height;
    }
    const double panelWidth = !landscape ? 320 : (Screen::isTall() ? 568 : 480);
    m_infoKindView->setFrame(Rect(0, 0, panelWidth, end + 10));
    const Size visible = m_scrollView->bounds().size;
    // Taller content makes the view scroll, and the flash shows the user that there is more.
    // Otherwise the content size equals the visible size, which leaves nothing to scroll.
    if (end + 10 > visible.height) {
        m_scrollView->setContentSize(Size(visible.width, end + 10));
        m_scrollView->flashScrollIndicators();
    } else {
        m_scrollView->setContentSize(visible);
    }
}

// Flows the line buttons from left to right between x and endX, starting new lines as needed, and
// returns the height used, 0 without buttons. It makes missing buttons first, so the layout is
// also where a changed station's buttons come into being.
double Actor_ParticularInfo_New::updateBusStationLabel_originHeight_endX(double x, double y, double endX) {
    // setLabelType empties the buttons whenever the names change, so a differing count means there
    // are none yet and the loop cannot add duplicates.
    if (m_arrStationBtn_.size() != m_arrBusStation_.size()) {
        for (const auto& name : m_arrBusStation_) {
            auto button = std::make_shared<Actor_UnderLineBtn>(Rect());
            button->setName("m_arrStationBtn");
            button->setTitle_forState(name, kControlStateNormal);
            button->setTitleFont(Font::systemFont(kFontSize));
            button->setTitleColor_forState(Color{0.0f, 0.1764f, 0.5764f, 1.0f}, kControlStateNormal);
            button->setTitleColor_forState(Color{0.733f, 0.0f, 0.0f, 1.0f}, kControlStateHighlighted);
            button->setBackgroundColor(clearColor());
            // The handler holds a plain pointer: a shared one would make the button own itself and
            // keep it from being freed.
            Button* raw = button.get();
            button->addTarget(ControlEvent::TouchUpInside, [this, raw] { btnSrchRoute(raw->titleForState(kControlStateNormal)); });
            m_infoKindView->addSubview(button);
            m_arrStationBtn_.push_back(button);
        }
    }
    double left = x;
    double top = y;
    double lineHeight = 0;
    for (const auto& button : m_arrStationBtn_) {
        Label measure;
        measure.setFont(Font::systemFont(kFontSize));
        measure.setText(button->titleForState(kControlStateNormal));
        const Size title = measure.sizeThatFits(Size(1000, 1000));
        const double w = title.width + 5;
        // The first button of a line stays there even if it is too wide, so no line is left empty.
        // With x 80, endX 315 and buttons 95 wide, two fit, at 80 and 185; the third would run
        // from 290 to 385 and moves down.
        if (left > x && left + w > endX) {
            left = x;
            top += lineHeight + 10;
        }
        button->setFrame(Rect(left, top, w, title.height));
        lineHeight = title.height;
        left += w + 10;
    }
    // Height from the first line's top to the last line's bottom: two lines of 18 with the gap of
    // 10 give 46.
    return m_arrStationBtn_.empty() ? 0 : top + lineHeight - y;
}

// Builds the record that the route methods pass on from the types of the displayed rows, so a
// field without a row keeps what init gave it. A station's stop serves as the name; its lines are
// left out.
UserDataInfo Actor_ParticularInfo_New::pointRecord() const {
    UserDataInfo record = UserDataInfo::init();
    record.setStLocation(m_particularInfo.geo);
    for (int type : m_arrLabelType_) {
        const std::string& text = textOf(type);
        switch (type) {
            case kName:
            case kBusStop: record.setStrName(text); break;
            case kAddress: record.setStrAddrName(text); break;
            case kPhone: record.setStrTel(text); break;
            case kAppraise: record.setStrAppraise(text); break;
            case kStoreTime: {
                // Drops the separators, so "2012-05-06 07:08:09" is stored as "20120506070809".
                std::string digits;
                for (char c : text)
                    if (c != '-' && c != ' ' && c != ':') digits += c;
                record.setStrTime(digits);
                break;
            }
            default: break;
        }
    }
    return record;
}

// Makes this place the start of the route. If an end is already known, the cell may take over
// through setStartIfHasRoute; otherwise the start is set here and the user goes to the route
// editor or, without an end, back one screen.
void Actor_ParticularInfo_New::btnSetStartLocation() {
    Cell* cell = m_delegate ? m_delegate->particularInfoCell() : nullptr;
    if (!cell) return;
    const UserDataInfo record = pointRecord();
    UICalcMethod& calc = UICalcMethod::Instance();
    const GeoLocation& at = m_particularInfo.geo;
    const bool hasEnd = calc.getHasEndInfo();
    calc.setSaveLocation_name(at, record.strName());
    // The start is taken off the map while it moves and shown again at its new place.
    RGServer::setRouteDispState_state(kOverlayRouteStart, false);
    RGServer::setRouteStartLocation(at);
    RGServer::setRouteDispState_state(kOverlayRouteStart, true);
    if (hasEnd) {
        cell->setSetDistHasRoutState(kPendingStart);
        if (Cell::getDistHasRoute()) calc.setTempStart_strName(at, record.strName());
        // When the cell answers true, the method stops before setStartOff_poi; up to here the
        // place has been handed over just as the saved location and, with a route present, as the
        // temporary start.
        if (cell->setStartIfHasRoute()) return;
    }
    calc.setStartOff_poi(at, record);
    // An editor already on the stack is returned to, so that a second one is not opened over it.
    if (cell->hasTheCell(kRouteEditor)) {
        cell->popToCell_animated(kRouteEditor, true);
        return;
    }
    cell->showToast("起点设置成功");
    if (hasEnd) cell->pushCellNamed_animated(kRouteEditor, true);
    else cell->returnLastCell(true);
}

// Makes this place the end of the route. Unlike the start, it can be refused, and without a known
// start the user is asked to set one instead of being taken to the editor.
void Actor_ParticularInfo_New::btnSetDestationLoctaion() {
    Cell* cell = m_delegate ? m_delegate->particularInfoCell() : nullptr;
    if (!cell) return;
    const UserDataInfo record = pointRecord();
    UICalcMethod& calc = UICalcMethod::Instance();
    const GeoLocation& at = m_particularInfo.geo;
    const bool hasStart = calc.getHasStartInfo();
    // Comes before any change, so a refused place leaves the pending state, the marker and the
    // saved location alone.
    if (hasStart && calc.refuseAsDestination(cell, at, record.strName())) return;
    cell->setSetDistHasRoutState(kPendingDestination);
    RGServer::setRouteDispState_state(kOverlayRouteDest, false);
    calc.setSaveLocation_name(at, record.strName());
    if (Cell::getDistHasRoute()) calc.setTempDestination_strName(at, record.strName());
    // On true the cell has taken over, and the stored end point is not replaced here.
    if (cell->setDistIfHasRoute()) return;
    if (!hasStart) {
        RGServer::setRouteDestLocation(at);
        // The old end point is released before the new one is set; the other way round, the
        // release could drop the new one.
        calc.releaseEndPointInfo();
        calc.setDestination_poi(at, record);
        RGServer::setRouteDispState_state(kOverlayRouteDest, true);
        cell->showToast("未定位，请设置起点");
        cell->returnLastCell(true);
        return;
    }
    calc.releaseEndPointInfo();
    calc.setDestination_poi(at, record);
    if (cell->hasTheCell(kRouteEditor)) cell->popToCell_animated(kRouteEditor, true);
    else cell->pushCellNamed_animated(kRouteEditor, true);
}

void Actor_ParticularInfo_New::btnPhone() {
    const std::string& number = m_particularInfo.labelInfoPhone;
    // An installed handler replaces the built-in call altogether; the number goes to either as it
    // is displayed.
    if (callHandler()) callHandler()(number);
    else UIWebPage::callNumber(number);
}

// One "label:value" line per known field, so a place without an address gives just its name and
// phone lines. A station sends its stop name alone, without the bus lines.
std::string Actor_ParticularInfo_New::shareBody() const {
    const tagParticularInfo_t& p = m_particularInfo;
    if (m_currentPageType == kParticularBusStation) return "名称:" + p.labelInfoBusStop + "\n";
    std::string body;
    if (!p.labelInfoName.empty()) body += "名称:" + p.labelInfoName + "\n";
    if (!p.labelInfoAdress.empty()) body += "地址:" + p.labelInfoAdress + "\n";
    if (!p.labelInfoPhone.empty()) body += "电话:" + p.labelInfoPhone + "\n";
    return body;
}

void Actor_ParticularInfo_New::btnShare() {
    Cell* cell = m_delegate ? m_delegate->particularInfoCell() : nullptr;
    // The text is built and passed on even without a cell, so an installed handler has to cope
    // with a null one.
    const std::string body = shareBody();
    if (messageHandler()) messageHandler()(body, cell);
    else pellox::phone::MessageComposer::present(body, {});
}

void Actor_ParticularInfo_New::btnStore() {
    // A sheet still open from an earlier tap is cut off first, so its answer cannot start a second
    // store.
    if (m_storeSheet) m_storeSheet->setDelegate(nullptr);
    m_storeSheet = std::make_shared<ActionSheet>("", this, "取消", "", std::vector<std::string>{"标记点", "电子眼"});
    m_storeSheet->showInView(this);
}

void Actor_ParticularInfo_New::actionSheet_clickedButtonAtIndex(ActionSheet&, int index) {
    // The indexes follow the order of the titles in btnStore: 0 is the mark, 1 the camera. Any
    // other index, such as cancel, does nothing.
    if (index == 0) dealMarkStore();
    else if (index == 1) dealEeyeStore();
}

// A station keeps its name in the stop field; other pages use the name field.
std::string Actor_ParticularInfo_New::nameForStore() const {
    return m_currentPageType == kParticularBusStation ? m_particularInfo.labelInfoBusStop : m_particularInfo.labelInfoName;
}

// Makes the editor by its registered name, lets prepare fill it and then pushes it, so the data is
// there before the screen appears. prepare runs before this returns, which is why the callers'
// lambdas may capture their locals by reference. Without a cell or a known screen nothing happens.
void Actor_ParticularInfo_New::openEditor(const std::string& screenClass,
                                          const std::function<void(CollectEditorTargetCell&)>& prepare) {
    Cell* cell = m_delegate ? m_delegate->particularInfoCell() : nullptr;
    if (!cell) return;
    std::shared_ptr<CellBase> editor = CellFactory::Instance().makeCell(screenClass);
    if (!editor) return;
    if (auto* target = dynamic_cast<CollectEditorTargetCell*>(editor.get())) prepare(*target);
    cell->pushToViewController_animated(editor, true);
}

void Actor_ParticularInfo_New::dealMarkStore() {
    const tagParticularInfo_t& p = m_particularInfo;
    UserDataCollectInf mark;
    mark.infoID = p.InfoID;
    mark.iType = p.particularInfoType;
    mark.name = nameForStore();
    mark.Address = p.labelInfoAdress;
    mark.phone = p.labelInfoPhone;
    mark.appraise = p.labelInfoAppraise;
    mark.stPos = p.geo;
    // Opened from a stored mark, the editor gets operation 1 and the mark's own time; from any
    // other page it gets 0 and the time is left unset.
    const bool shownMark = m_currentPageType == kParticularMark;
    if (shownMark) {
        mark.time = storeSeconds(p.labelInfoStoreTime);
        // The editor files a mark under its type's group: a stored mark keeps its own.
        if (auto stored = UserDataMarkManger::Instance().getUserDataWithInfoID(p.InfoID)) {
            mark.iType = stored->iType;
            mark.groupName = stored->groupName;
            // A stored mark without a group name gets the one belonging to its stored type.
            if (!mark.groupName) mark.groupName = UserDataMarkManger::Instance().getGroupNameByType(stored->iType);
        }
    }
    openEditor("Cell_Set_CollectionMarker",
               [&](CollectEditorTargetCell& editor) { editor.setCollectInfo_operation(mark, shownMark ? 1 : 0); });
}

void Actor_ParticularInfo_New::dealEeyeStore() {
    const tagParticularInfo_t& p = m_particularInfo;
    userEeyeInfo eye;
    eye.infoID = p.InfoID;
    eye.name = nameForStore();
    eye.code = p.eyeeCode;
    eye.stPos = p.geo;
    eye.speed = p.eyeeSpeed;
    // An empty or unreadable time becomes the seconds text for 0.
    eye.time = storeSeconds(p.labelInfoStoreTime);
    const int operation = m_currentPageType == kParticularEeye ? 1 : 0;
    openEditor("Cell_Set_CollectionEye", [&](CollectEditorTargetCell& editor) { editor.setEeyeInfo_operation(eye, operation); });
}

void Actor_ParticularInfo_New::btnAroundSearch() {
    Cell* cell = m_delegate ? m_delegate->particularInfoCell() : nullptr;
    if (!cell) return;
    // Goes back to a search screen already on the stack instead of opening a second one.
    if (cell->hasTheCell("Cell_Src_AroundSearch")) cell->popToCell_animated("Cell_Src_AroundSearch", true);
    else cell->pushCellNamed_animated("Cell_Src_AroundSearch", true);
}

void Actor_ParticularInfo_New::btnMoreInfo() {
    if (!m_delegate) return;
    // The delegate is asked for its actions at the tap, not in advance, so nothing is kept that
    // could outlast its owner. An action it leaves empty does nothing.
    ParticularInfoCallBack callBack;
    m_delegate->setParticularInfoCallBack(&callBack);
    if (callBack.moreInfoAction) callBack.moreInfoAction();
}

// Reached from a line button, whose title is the name passed here; the trailing "等" was removed
// when the names were split.
void Actor_ParticularInfo_New::btnSrchRoute(const std::string& lineName) {
    if (!m_delegate) return;
    ParticularInfoCallBack callBack;
    m_delegate->setParticularInfoCallBack(&callBack);
    if (callBack.routeSearchAction) callBack.routeSearchAction(lineName);
}

void Actor_ParticularInfo_New::returnBtn() {
    if (Cell* cell = m_delegate ? m_delegate->particularInfoCell() : nullptr) cell->returnLastCell(true);
}

// Called by the title bar's second button; like returnBtn it does nothing without a delegate or a
// cell.
void Actor_ParticularInfo_New::ParticularInfo_MaxReturnCell() {
    if (Cell* cell = m_delegate ? m_delegate->particularInfoCell() : nullptr) cell->MaxReturnCell(true);
}
