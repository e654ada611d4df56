// The loading screen, first on the stack: the start picture, then the advertisement,
// while the engine starts on a thread of its own; the main map takes over once both are
// done, exactly once.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

#include "platform/foundation/Timer.h"
#include "platform/ui/Image.h"
#include "platform/ui/ViewController.h"

namespace pellox::ui {
class ImageView;
}

class Cell_Load : public pellox::ui::ViewController {
  public:
    static constexpr int kDefaultShowTimeMs = 3000;

    Cell_Load();
    ~Cell_Load() override;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    bool shouldAutorotate() override { return false; }
    bool shouldAutorotateToInterfaceOrientation(int orientation) override { return orientation == 1; }
    int supportedInterfaceOrientations() override { return 1 << 1; }

    // Engine start-up thread, with the screen's size in pixels as the main thread read it
    // (the orientation it depends on changes on the main thread).
    void startEngine(int32_t widthPx, int32_t heightPx);
    // Main thread: the engine's start, if begun, has ended (the way out stops what it started).
    void waitForEngineStart();
    void engineStartUpend();
    void goToFuTime();
    void startUI();
    void initEDB();

    pellox::ui::ImageView* logoview() const { return m_logoview.get(); }
    bool IsEngineStartUpEnd() const { return m_IsEngineStartUpEnd; }
    bool IsLogoEnd() const { return m_IsLogoEnd; }
    int iShowTime() const { return m_iShowTime; }
    double iShowADVTime() const { return m_iShowADVTime; }
    bool hasFeastImage() const { return !m_feastImage.isNull(); }
    bool hasAdvImage() const { return !m_advImage.isNull(); }
    int handOvers() const { return m_handOvers; }

    // Tests: runs on the engine thread once the engine has started, before the main
    // thread is told, so that a case can hold the engine back past the pictures.
    static void setEngineStartedGate(std::function<void()> gate);

  private:
    void startPictureEnded();

    pellox::ui::Image m_advImage;
    pellox::ui::Image m_feastImage;
    std::shared_ptr<pellox::ui::ImageView> m_logoview;
    bool m_IsNeedSleep = false;
    int m_iShowTime = 0;
    double m_iShowADVTime = 0;
    bool m_IsEngineStartUpEnd = false;
    bool m_IsLogoEnd = false;
    int m_handOvers = 0;
    pellox::foundation::Timer m_timer;
    std::thread m_engineThread;
};
