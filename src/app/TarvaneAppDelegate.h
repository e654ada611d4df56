// The application delegate: the window with the screen stack that starts on the loading
// screen, and the passages to the background and back (cover, pictures on return, GPS,
// prompts, map and matching paused and resumed).
#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Timer.h"
#include "platform/ui/Application.h"

namespace pellox::ui {
class ImageView;
class NavigationController;
class Window;
}  // namespace pellox::ui

class TarvaneAppDelegate : public pellox::ui::ApplicationDelegate {
  public:
    // The window to show the app in; one of its own when none is given.
    explicit TarvaneAppDelegate(std::shared_ptr<pellox::ui::Window> window = nullptr);
    ~TarvaneAppDelegate() override;

    bool application_didFinishLaunchingWithOptions() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    // The one way out, whichever way the app ends (its window closed, a signal, its own
    // quit, a headless run closed): the screens go, then the engine's ordered shutdown. Once.
    void applicationWillTerminate() override;
    bool application_handleOpenURL(const std::string& url);

    void addImage();
    void doStartLogAndAdvImage();
    void doShowImage();
    void dealShowAdvTimer();
    void dealShowLogTimer();

    // All orientations but upside-down portrait.
    static constexpr int kWindowOrientations = 26;

    pellox::ui::Window* window() const { return m_window.get(); }
    pellox::ui::NavigationController* navigationController() const { return m_navigationController.get(); }
    pellox::ui::ImageView* coverView() const { return m_DefutView.get(); }
    pellox::ui::ImageView* logImageView() const { return m_logImgeView.get(); }
    pellox::ui::ImageView* advImageView() const { return m_advImageView.get(); }

  private:
    void showAdvertisement();

    double m_advShowTime = 0;
    int m_logShowTime = 0;
    std::shared_ptr<pellox::ui::ImageView> m_advImageView;
    std::shared_ptr<pellox::ui::ImageView> m_logImgeView;
    std::shared_ptr<pellox::ui::ImageView> m_DefutView;
    std::shared_ptr<pellox::ui::Window> m_window;
    std::shared_ptr<pellox::ui::NavigationController> m_navigationController;
    pellox::foundation::Timer m_timer;
    bool m_terminated = false;
};
