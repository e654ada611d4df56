// A view tiled with the chosen texture picture, and the shared choice of that picture.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

class ImageLib {
  public:
    static ImageLib& Instance();
    // The name at the chosen index, kept as the last choice.
    std::string getcolorchoose();
    // False (nothing changed) for an index outside the list.
    bool setcolorchoose(int index);

  private:
    ImageLib();
    std::mutex lock_;
    int m_colorcount = 0;
    std::string m_colorchoose;
    std::vector<std::string> m_array;
};

class CustomView : public pellox::ui::View {
  public:
    using View::View;

    struct Tiles {
        int columns = 0;
        int rows = 0;
    };
    // Whole pictures from the origin that cover the view (one spare column and row).
    static Tiles tilesFor(const pellox::ui::Size& view, const pellox::ui::Size& picture);

    const std::string& colorChoose() const { return m_colorchoose; }
    const pellox::ui::Image& image() const { return m_image; }
    Tiles lastTiles() const { return lastTiles_; }

    void willMoveToWindow(pellox::ui::Window* newWindow) override;
    std::string className() const override { return "CustomView"; }

  protected:
    void drawContent(pellox::ui::Canvas& canvas) override;

  private:
    std::string m_colorchoose;
    pellox::ui::Image m_image;
    Tiles lastTiles_;
};
