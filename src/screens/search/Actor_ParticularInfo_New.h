// The one view that shows a single point in detail: up to five labelled rows packed from
// the top, the phone button beside the phone row, the underlined line names of a bus
// station, and the actions the point allows. The owning screen fills the record and lends
// its own actions. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/geo/GeoLocation.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/View.h"

namespace pellox::ui {
class Button;
class Label;
class NavigationBar;
class ScrollView;
class ViewController;
}  // namespace pellox::ui

// UserDataInfo can stay a forward declaration although pointRecord returns it by value, because a
// declaration accepts an incomplete return type. Code that defines or calls pointRecord needs the
// full type.
class Cell;
class UserDataInfo;
struct UserDataCollectInf;
struct userEeyeInfo;

struct tagParticularInfo_t {
    std::string labelInfoName;
    std::string labelInfoAdress;
    std::string labelInfoPhone;
    std::string labelInfoAppraise;
    std::string labelInfoBusName;
    std::string labelInfoBusStop;
    std::string labelInfoStoreTime;
    std::string InfoID;
    // Starts at 0, the same value as kParticularPoi, so a record whose kind is never set reads as
    // that kind.
    int32_t particularInfoType = 0;
    GeoLocation geo;
    bool bMoreInfo = false;
    int32_t eyeeCode = 0;
    int32_t eyeeSpeed = 0;
};

// Point kinds.
inline constexpr int32_t kParticularPoi = 0;
inline constexpr int32_t kParticularBusStation = 1;
inline constexpr int32_t kParticularMark = 2;
inline constexpr int32_t kParticularMapPick = 3;
// The values jump from 3 to 6, so the kinds are not a dense range: compare against the constants
// rather than using a kind as an array index.
inline constexpr int32_t kParticularLongPress = 6;
inline constexpr int32_t kParticularHistory = 7;
inline constexpr int32_t kParticularIntersection = 8;
inline constexpr int32_t kParticularEeye = 9;

// Both members start empty, and calling an empty std::function throws std::bad_function_call, so
// each needs a test before it is called.
struct ParticularInfoCallBack {
    std::function<void()> moreInfoAction;
    std::function<void(const std::string& lineName)> routeSearchAction;
};

class Actor_ParticularInfo_Delegate {
  public:
    virtual ~Actor_ParticularInfo_Delegate() = default;
    virtual void setParticularInfo(tagParticularInfo_t* info) = 0;
    // Works like setParticularInfo: the callee receives a pointer to a struct and writes its
    // actions into it, so either action may still be empty afterwards.
    virtual void setParticularInfoCallBack(ParticularInfoCallBack* callBack) = 0;
    // The screen the view acts through.
    virtual Cell* particularInfoCell() = 0;
};

// What the mark and own-camera editors are handed before they are shown.
class CollectEditorTargetCell {
  public:
    virtual ~CollectEditorTargetCell() = default;
    // The default bodies do nothing, so an editor overrides just the call that concerns it. The
    // other call is then silently ignored.
    virtual void setCollectInfo_operation(const UserDataCollectInf& /*mark*/, int /*operation*/) {}
    virtual void setEeyeInfo_operation(const userEeyeInfo& /*eye*/, int /*operation*/) {}
};

class Actor_ParticularInfo_New : public pellox::ui::View, public pellox::ui::ActionSheetDelegate {
  public:
    // Sizes the label type, title and text arrays together. LabelType names seven kinds besides
    // kNone, so at most five of them can have a row at one time.
    static constexpr int kRows = 5;
    static constexpr double kFontSize = 17;
    static constexpr double kTitleX = 10;
    static constexpr double kBarHeight = 44;
    static constexpr double kActionHeight = 50;
    // Label types of a row.
    enum LabelType { kNone, kName, kAddress, kPhone, kAppraise, kStoreTime, kBusStop, kBusLines };

    explicit Actor_ParticularInfo_New(const pellox::ui::Rect& frame);
    ~Actor_ParticularInfo_New() override;

    // The phone's call and message services; the app shell hands over its own.
    using CallHandler = std::function<void(const std::string& number)>;
    using MessageHandler = std::function<void(const std::string& body, pellox::ui::ViewController* cell)>;
    // Static, so one pair of handlers serves every instance of the view and can be set before any
    // instance exists.
    static void setPhoneServices(CallHandler call, MessageHandler message);

    // Stores the bare pointer and nothing more: no reload follows, and the view takes no
    // ownership. The delegate must outlive its use here or be reset to null first.
    void setDelegate(Actor_ParticularInfo_Delegate* delegate) { m_delegate = delegate; }
    Actor_ParticularInfo_Delegate* delegate() const { return m_delegate; }

    void reloadData();
    void layoutSubviews() override;
    void updateInterFaceAtOrientation(int orientation);

    // Actions.
    void btnSetStartLocation();
    void btnSetDestationLoctaion();
    void btnPhone();
    void btnShare();
    void btnStore();
    void btnAroundSearch();
    void btnMoreInfo();
    void btnSrchRoute(const std::string& lineName);
    void returnBtn();
    void ParticularInfo_MaxReturnCell();
    void actionSheet_clickedButtonAtIndex(pellox::ui::ActionSheet& sheet, int index) override;
    void dealMarkStore();
    void dealEeyeStore();

    // The text-message body of the shown point.
    std::string shareBody() const;

    const tagParticularInfo_t& particularInfo() const { return m_particularInfo; }
    // The accessors carry the plain names and the fields a trailing underscore, since a class
    // cannot have a data member and a function of the same name.
    int m_iLabelNum() const { return m_iLabelNum_; }
    int m_iPhoneBtnIndex() const { return m_iPhoneBtnIndex_; }
    const std::array<int, kRows>& m_arrLabelType() const { return m_arrLabelType_; }
    const std::vector<std::string>& m_arrBusStation() const { return m_arrBusStation_; }
    const std::vector<std::shared_ptr<pellox::ui::Button>>& m_arrStationBtn() const { return m_arrStationBtn_; }
    // The row is not checked, so it must lie in 0 to kRows - 1, that is 0 to 4. The returned
    // pointer is borrowed; the view keeps its shared ownership of the label.
    pellox::ui::Label* titleLabel(int row) const { return m_arrTitleLabel[row].get(); }
    pellox::ui::Label* infoLabel(int row) const { return m_arrTextLabel[row].get(); }
    pellox::ui::View* infoKindView() const { return m_infoKindView.get(); }
    pellox::ui::ScrollView* scrollView() const { return m_scrollView.get(); }
    pellox::ui::Button* moreInfoBtn() const { return m_moreInfoBtn.get(); }
    pellox::ui::Button* phoneBtn() const { return m_phoneBtn.get(); }
    pellox::ui::Button* destLocationBtn() const { return m_destLocationBtn.get(); }
    pellox::ui::ActionSheet* storeSheet() const { return m_storeSheet.get(); }

  private:
    void initLabel();
    void setLabelType();
    void updateLabelText();
    void updateBtnState();
    // The block of line-name buttons from (x, y) up to endX; its height.
    double updateBusStationLabel_originHeight_endX(double x, double y, double endX);
    UserDataInfo pointRecord() const;
    // Returns a reference, so each branch, kNone included, has to yield a string that outlives the
    // call; a local would leave the caller with a dangling reference.
    const std::string& textOf(int labelType) const;
    std::string nameForStore() const;
    // prepare is handed the editor as a CollectEditorTargetCell, so the same routine can serve
    // both the mark data and the own-camera data.
    void openEditor(const std::string& screenClass, const std::function<void(CollectEditorTargetCell&)>& prepare);

    Actor_ParticularInfo_Delegate* m_delegate = nullptr;
    tagParticularInfo_t m_particularInfo;
    int32_t m_currentPageType = 0;
    // The empty braces zero the array, and 0 is kNone, so each row starts without a label type.
    std::array<int, kRows> m_arrLabelType_{};
    int m_iLabelNum_ = 0;
    // Starts at -1 because 0 is a valid row index and could not stand for the absence of a phone
    // row.
    int m_iPhoneBtnIndex_ = -1;
    bool m_bShowMoreInfoBtn = false;
    bool m_bShowPhoneCallBtn = false;
    std::vector<std::string> m_arrBusStation_;
    std::vector<std::shared_ptr<pellox::ui::Button>> m_arrStationBtn_;

    std::shared_ptr<pellox::ui::NavigationBar> m_naviBar;
    std::shared_ptr<pellox::ui::ScrollView> m_scrollView;
    std::shared_ptr<pellox::ui::View> m_infoKindView;
    std::shared_ptr<pellox::ui::View> m_actionKindView;
    std::array<std::shared_ptr<pellox::ui::Label>, kRows> m_arrTitleLabel;
    std::array<std::shared_ptr<pellox::ui::Label>, kRows> m_arrTextLabel;
    std::shared_ptr<pellox::ui::Button> m_moreInfoBtn;
    std::shared_ptr<pellox::ui::Button> m_phoneBtn;
    std::shared_ptr<pellox::ui::Button> m_shareBtn;
    std::shared_ptr<pellox::ui::Button> m_storeBtn;
    std::shared_ptr<pellox::ui::Button> m_startLocationBtn;
    std::shared_ptr<pellox::ui::Button> m_destLocationBtn;
    std::shared_ptr<pellox::ui::Button> m_aroundSrchBtn;
    std::shared_ptr<pellox::ui::ActionSheet> m_storeSheet;
};
