/*
 * Builds the about page in a scroll view and guards the diagnostics screen behind a tap sequence
 * and a password. The two hidden buttons advance a pair of counters; the finished sequence opens
 * the prompt, whose confirmation hashes the text and starts a check on a worker thread. The answer
 * comes back to the main thread in passwordChecked, which pushes the diagnostics screen or shows a
 * toast. The counters, the checking flag and the views are touched on the main thread, while the
 * worker gets just a copied digest and a weak reference.
 */
#include "screens/settings/Cell_SysSetting_Abount.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <cstdio>
#include <utility>
#include <nlohmann/json.hpp>

#include "engine/config/Config.h"
#include "engine/net/UINetDeal.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/scroll/ScrollView.h"
#include "screens/framework/Toast.h"
#include "screens/settings/Cell_Set_BackDoor.h"
#include "screens/settings/SetLinks.h"
#include "screens/widgets/Actor_TextField_Dialog.h"
#include "screens/widgets/TranslucentControls.h"
#include "search/version/VersionFiles.h"
#include "search/version/VersionInfoRecord.h"

using namespace pellox::ui;

namespace {

constexpr int kPasswordDialog = 0;
constexpr int kConfirmButton = 0;

// Reads the packaged version name and also stores it under "version_preference". If the read
// returns anything but 0, the name stays empty: the empty string is stored, and the label shows
// just "版本 ".
std::string bundleVersion() {
    VersionInfoRecord packaged;
    std::string name;
    if (readPackagedVersionFile(UPF_Config_GetResPath(), &packaged) == 0) name = packaged.stComponents.cVersionName;
    pellox::foundation::UserDefaults::standard().setString("version_preference", name);
    return name;
}

// The address serves as the visible title and is captured by value for the tap, so the handler
// does not depend on the caller's string. The frame comes later from layoutPage.
std::shared_ptr<Actor_UnderLineBtn> linkButton(const std::string& name, const std::string& address) {
    auto button = std::make_shared<Actor_UnderLineBtn>();
    button->setName(name);
    button->setTitle_forState(address, kControlStateNormal);
    button->setTitleColor_forState(Color::rgb(0x334D85), kControlStateNormal);
    button->setTitleFont(Font::systemFont(13));
    button->addTarget(ControlEvent::TouchUpInside, [address] { SetLinks::openWebSite(address); });
    return button;
}

// A button without title or image that still takes taps. It has no area until layoutPage gives it
// a frame.
std::shared_ptr<Button> hiddenButton(const std::string& name, std::function<void()> action) {
    auto button = std::make_shared<Button>();
    button->setName(name);
    button->setBackgroundColor(Color{});
    button->addTarget(ControlEvent::TouchUpInside, std::move(action));
    return button;
}

}  // namespace

Cell_SysSetting_Abount::~Cell_SysSetting_Abount() {
    // The dialog holds this screen as a plain delegate pointer. Clearing it keeps a dialog that is
    // still held elsewhere from calling a destroyed screen.
    if (m_textField_) m_textField_->setDelegate(nullptr);
}

void Cell_SysSetting_Abount::viewDidLoad() {
    Cell_Set_Base::viewDidLoad();
    view()->setBackgroundColor(Color::rgb(0xE8ECF0));
    m_titleBar = SetTitleBar::make(*view(), "关于", [this] { dealRetrunButter(); }, "首页", [this] { SetMaxReturnCell(); });
    const Rect bounds = view()->bounds();
    // Starts below the title bar: in a view 460 points high it begins at 44 and is 416 high.
    m_scrollView = std::make_shared<ScrollView>(
        Rect(0, SetTitleBar::kHeight, bounds.size.width, bounds.size.height - SetTitleBar::kHeight));
    m_scrollView->setName("m_scrollView");
    m_scrollView->setAutoresizingMask(kFlexibleWidth | kFlexibleHeight);
    view()->addSubview(m_scrollView);

    auto logo = std::make_shared<ImageView>(imageNamed("about_logo.png"));
    logo->setName("m_logoView");
    logo->setTag(1);
    m_scrollView->addSubview(logo);
    auto name = std::make_shared<Label>();
    name->setName("m_nameLabel");
    name->setTag(2);
    name->setText("峦汐导航");
    name->setFont(Font::boldSystemFont(18));
    name->setTextAlignment(TextAlignment::Center);
    m_scrollView->addSubview(name);
    m_versionLabel_ = std::make_shared<Label>();
    m_versionLabel_->setName("m_versionLabel");
    m_versionLabel_->setTag(3);
    m_versionLabel_->setFont(Font::systemFont(14));
    m_versionLabel_->setTextColor(Color::rgb(0x555555));
    m_versionLabel_->setTextAlignment(TextAlignment::Center);
    m_scrollView->addSubview(m_versionLabel_);
    // These captions are not kept as members; layoutPage finds them again by tags 8 and 9, as it
    // finds the logo by 1 and the name by 2.
    for (const auto& [tag, caption] : {std::pair{8, "隐私政策"}, std::pair{9, "服务条款"}}) {
        auto label = std::make_shared<Label>();
        label->setName(tag == 8 ? "m_privacyLabel" : "m_serviceLabel");
        label->setTag(tag);
        label->setText(caption);
        label->setFont(Font::systemFont(13));
        label->setTextColor(Color::rgb(0x555555));
        label->setTextAlignment(TextAlignment::Center);
        m_scrollView->addSubview(label);
    }
    m_privacyBtn_ = linkButton("m_privacyBtn", SetLinks::appSitePage("privacy-policy"));
    m_privacyBtn_->setTag(4);
    m_scrollView->addSubview(m_privacyBtn_);
    m_serviceBtn_ = linkButton("m_serviceBtn", SetLinks::appSitePage("service-terms"));
    m_serviceBtn_->setTag(5);
    m_scrollView->addSubview(m_serviceBtn_);
    // Added after the page's other content, so the hidden buttons lie above whatever they overlap,
    // such as the name label.
    m_leftBtn = hiddenButton("goToBackDoorLeft", [this] { goToBackDoorLeft(); });
    m_leftBtn->setTag(6);
    m_scrollView->addSubview(m_leftBtn);
    m_rightBtn = hiddenButton("goToBackDoor", [this] { goToBackDoor(); });
    m_rightBtn->setTag(7);
    m_scrollView->addSubview(m_rightBtn);
    // Must come last: layoutPage uses every view made above without checking for null.
    layoutPage(isLandscape(Application::shared().statusBarOrientation()));
}

// Places everything from fixed page sizes, 320 points wide in portrait and 480 in landscape, not
// from the view's bounds. A view added to the page needs its frame here too, or a rotation leaves
// it where it was.
void Cell_SysSetting_Abount::layoutPage(bool landscape) {
    const double width = landscape ? 480 : 320;
    m_scrollView->setContentSize(landscape ? Size{480, 430} : Size{320, 416});
    const double c = width / 2;
    m_leftBtn->setFrame(Rect(0, 0, 90, 120));
    // The hidden buttons take the top corners. In portrait they cover 0 to 90 and 230 to 320
    // across, which leaves the logo at 124 to 196 free between them.
    m_rightBtn->setFrame(Rect(width - 90, 0, 90, 120));
    m_scrollView->viewWithTag(1)->setFrame(Rect(c - 36, 24, 72, 72));
    m_scrollView->viewWithTag(2)->setFrame(Rect(0, 104, width, 24));
    m_versionLabel_->setFrame(Rect(0, 132, width, 20));
    m_scrollView->viewWithTag(8)->setFrame(Rect(0, 184, width, 18));
    // The links are 260 wide around the centre, so in portrait they run from 30 to 290.
    m_privacyBtn_->setFrame(Rect(c - 130, 202, 260, 30));
    m_scrollView->viewWithTag(9)->setFrame(Rect(0, 250, width, 18));
    m_serviceBtn_->setFrame(Rect(c - 130, 268, 260, 30));
}

void Cell_SysSetting_Abount::viewWillAppear(bool animated) {
    Cell_Set_Base::viewWillAppear(animated);
    // A sequence left half done before the screen was covered does not carry on when it shows
    // again.
    resetTapSequence();
    m_versionLabel_->setText("版本 " + bundleVersion());
    m_privacyBtn_->setTitle_forState(SetLinks::appSitePage("privacy-policy"), kControlStateNormal);
    m_serviceBtn_->setTitle_forState(SetLinks::appSitePage("service-terms"), kControlStateNormal);
}

void Cell_SysSetting_Abount::willRotateToInterfaceOrientation_duration(int orientation, double duration) {
    Cell_Set_Base::willRotateToInterfaceOrientation_duration(orientation, duration);
    // The page's views exist only after viewDidLoad, so a rotation before that has nothing to lay
    // out.
    if (m_scrollView) layoutPage(isLandscape(orientation));
}

void Cell_SysSetting_Abount::navigationBarBack() { returnLastCell(true); }
void Cell_SysSetting_Abount::dealRetrunButter() { returnLastCell(true); }
void Cell_SysSetting_Abount::SetMaxReturnCell() { MaxReturnCell(true); }

void Cell_SysSetting_Abount::resetTapSequence() {
    m_iBtnLeftClickCnts = 0;
    m_iBtnRightClickCnts = 0;
}

// Accepts a left tap only when both counts are equal, at 0, 1 or 2. The full run, as left/right
// counts, is 1/0, 1/1, 2/1, 2/2, 3/2, and then the closing right tap. A tap out of turn clears
// both counts and does not count as a new first tap: after left, left, the sequence must be
// started again.
void Cell_SysSetting_Abount::goToBackDoorLeft() {
    const int l = m_iBtnLeftClickCnts, r = m_iBtnRightClickCnts;
    if (l == 0 && r == 0) {
        m_iBtnLeftClickCnts = 1;
        // The time limit runs from the first tap and is not extended by later ones. An old timer
        // from an abandoned sequence is stopped first, since its reset would otherwise cut the new
        // sequence short.
        m_againLocationTimer.invalidate();
        m_againLocationTimer = pellox::foundation::Timer::scheduledTimer(kTapSequenceSeconds, false,
                                                                         [this] { resetTapSequence(); });
    } else if ((l == 1 && r == 1) || (l == 2 && r == 2)) {
        m_iBtnLeftClickCnts = l + 1;
    } else {
        resetTapSequence();
    }
}

void Cell_SysSetting_Abount::goToBackDoor() {
    const int l = m_iBtnLeftClickCnts, r = m_iBtnRightClickCnts;
    // A right tap counts only when the left is exactly one ahead.
    if ((l == 1 && r == 0) || (l == 2 && r == 1)) {
        m_iBtnRightClickCnts = r + 1;
    } else if (l == 3 && r == 2) {
        // Cleared before the prompt opens, so another right tap cannot open it again without a
        // whole new sequence.
        resetTapSequence();
        showPasswordPrompt();
    } else {
        resetTapSequence();
    }
}

void Cell_SysSetting_Abount::showPasswordPrompt() {
    if (m_bChecking) return;  // one check at a time; its answer decides
    // The dialog is made once and reused, which is why its field is emptied before each showing.
    if (!m_textField_) {
        m_textField_ = std::make_shared<Actor_TextField_Dialog>("输入密码", "", this, "确定",
                                                                std::vector<std::string>{"取消"});
        m_textField_->setSecureTextEntry(true);
    }
    if (TextField* field = m_textField_->textField()) field->setText("");
    m_iCurDialog = kPasswordDialog;
    m_textField_->show();
}

void Cell_SysSetting_Abount::alertView_clickedButtonAtIndex(AlertView& alert, int index) {
    // Both callbacks lead the password dialog to the same handler; other alerts go to the base
    // class.
    if (&alert == m_textField_.get()) dialogRespond_clickedButtonAtIndex(alert, index);
    else Cell_Set_Base::alertView_clickedButtonAtIndex(alert, index);
}

void Cell_SysSetting_Abount::dialogRespond_clickedButtonAtIndex(AlertView& dialog, int index) {
    if (&dialog != m_textField_.get()) {
        Cell_Set_Base::dialogRespond_clickedButtonAtIndex(dialog, index);
        return;
    }
    resetTapSequence();
    // Any button but the confirming one ends here, with the sequence already cleared.
    if (index != kConfirmButton || m_bChecking) return;
    const std::string digest = passwordDigest(m_textField_->text());
    // Set before the worker starts and cleared in passwordChecked, so at most one check is under
    // way.
    m_bChecking = true;
    m_leftBtn->setUserInteractionEnabled(false);
    m_rightBtn->setUserInteractionEnabled(false);
    // A weak reference lets the screen go while the request runs. It is locked only on the main
    // thread, and an answer for a screen that is gone is dropped.
    std::weak_ptr<ViewController> self = weak_from_this();
    m_checks.start([self, digest] {
        const bool ok = checkPasswordFromSerivce(digest);
        pellox::foundation::performOnMainThread([self, ok] {
            if (auto screen = std::dynamic_pointer_cast<Cell_SysSetting_Abount>(self.lock())) screen->passwordChecked(ok);
        });
    });
}

void Cell_SysSetting_Abount::passwordChecked(bool ok) {
    // Restored for both outcomes, so a wrong password can be followed by another try.
    m_bChecking = false;
    m_leftBtn->setUserInteractionEnabled(true);
    m_rightBtn->setUserInteractionEnabled(true);
    // Made here, not by class name: no other way leads to the diagnostics.
    if (ok) pushToViewController_animated(CellBase::create<Cell_Set_BackDoor>(), true);
    else showToast_gravity("密码输入错误", ToastGravityCenter);
}

std::string Cell_SysSetting_Abount::passwordDigest(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // An empty string marks a failed digest, which checkPasswordFromSerivce refuses before any
    // request. Empty text is not a failure: it has a digest of its own.
    if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr) != 1) return {};
    std::string hex;
    char pair[3];
    for (unsigned int i = 0; i < length; ++i) {
        // Two digits for each byte keep leading zeros: 10 becomes "0A". The buffer holds both
        // digits and the terminator.
        std::snprintf(pair, sizeof pair, "%02X", digest[i]);
        hex += pair;
    }
    return hex;
}

// Every failure counts as a wrong password: missing configuration, a failed request, or a reply
// without a string "LogPassword". The comparison is case-sensitive, so the server's digest must be
// in upper case too.
bool Cell_SysSetting_Abount::checkPasswordFromSerivce(const std::string& digest) {
    std::string base = UPF_Config_GetRegisterURL() ? UPF_Config_GetRegisterURL() : "";
    const char* key = UPF_Config_GetServiceKey();
    if (base.empty() || !key || !*key || digest.empty()) return false;
    if (base.back() == '/') base.pop_back();
    const std::string url = base + "/settings/get_setting/" + key;
    std::string reply;
    if (!UINetDeal::Instance()->sendRequest_body_returnData(url.c_str(), nullptr, &reply)) return false;
    // With exceptions turned off, malformed text gives a discarded value, which the object test
    // below rejects.
    const nlohmann::json answer = nlohmann::json::parse(reply, nullptr, false);
    if (!answer.is_object()) return false;
    const auto member = answer.find("LogPassword");
    if (member == answer.end() || !member->is_string()) return false;
    const std::string& expected = member->get_ref<const std::string&>();
    // Compared in constant time, so the reply's timing tells nothing of the digest.
    return expected.size() == digest.size() && CRYPTO_memcmp(expected.data(), digest.data(), digest.size()) == 0;
}
