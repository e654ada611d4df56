// The base of every screen: the platform's view-controller life cycle turned into a
// fixed order of hooks that a screen fills in (member defaults, delegates, event
// subscriptions, first and later appearance, placing views for the orientation and the
// screen size).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "platform/ui/ViewController.h"
#include "screens/framework/UIEventSendAndBind.h"

class CellBase : public pellox::ui::ViewController {
  public:
    CellBase() = default;
    ~CellBase() override;

    // Makes a screen whose deallocDelegate runs, as the last hook, before it goes away
    // (a destructor can no longer reach the screen's own override).
    template <typename T, typename... Args>
    static std::shared_ptr<T> create(Args&&... args) {
        return std::shared_ptr<T>(new T(std::forward<Args>(args)...), [](T* cell) {
            cell->deallocDelegate();
            delete cell;
        });
    }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    bool shouldAutorotateToInterfaceOrientation(int orientation) override;
    bool shouldAutorotate() override { return couldUIRotate(); }
    int supportedInterfaceOrientations() override { return supportedUIRotate(); }
    void willRotateToInterfaceOrientation_duration(int orientation, double duration) override;

    // Subscriptions of this screen; all are dropped before each disappearance. The screen
    // stays alive until a posting that reached it has been delivered to everyone.
    void SubscribeEvent_usEventID(uint16_t eventId, UIEventSendAndBind::Handler handler);
    void SubscribeEvent_strEventID(const std::string& name, UIEventSendAndBind::Handler handler);
    void UnsubscribeAllEvent();

    virtual void bindME() {}
    virtual void doUpdataFace(int orientation);
    virtual bool couldUIRotate() { return true; }
    virtual int supportedUIRotate() { return 2; }  // portrait only

    virtual void portraitActorPostion(int /*orientation*/) {}
    virtual void orientationActorPostion(int /*orientation*/) {}
    virtual void setStatusOriention(int /*orientation*/) {}
    virtual void portraitActorPostionInIOS6(int /*orientation*/) {}
    virtual void orientationActorPostionInIOS6(int /*orientation*/) {}

    virtual void fristInCell() {}
    virtual void notFirstInCell() {}
    virtual void initSetDelegate() {}
    virtual void deallocDelegate() {}
    virtual void initMemberVal();
    virtual void willJustAppear() {}

  protected:
    bool m_bisNotFristIn = false;
};
