// The feature-introduction pages: the tutorial's full-screen pictures paged through, shown
// in portrait, closed by the wide button on the last page.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "screens/framework/Cell_Spectaular_Study.h"

class Cell_Spectaular_Recipe : public Cell_Spectaular_Study {
  public:
    static std::shared_ptr<Cell_Spectaular_Recipe> initCellWithPngs(const std::vector<std::string>& pngNames);
    // The introduction of the app's features, made and pushed over the screen (the help
    // screen's entry).
    static void showIntroduction(Cell& from);
    // The pictures the introduction shows.
    static std::vector<std::string> introductionPngs();

    void viewDidLoad() override;
    bool couldUIRotate() override { return false; }
    bool shouldAutorotateToInterfaceOrientation(int orientation) override;
    void portraitActorPostion(int orientation) override;
    void orientationActorPostion(int orientation) override;
    void portraitActorPostionInIOS6(int orientation) override { portraitActorPostion(orientation); }
    void orientationActorPostionInIOS6(int orientation) override { orientationActorPostion(orientation); }

  protected:
    explicit Cell_Spectaular_Recipe(std::vector<std::string> pngNames) : Cell_Spectaular_Study(std::move(pngNames)) {}
    friend class CellBase;

  private:
    void placeClosingControl(int orientation, bool landscape);
};
