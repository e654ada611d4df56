// Pictures of the demos: a map frame (drawn super-sampled) averaged down into its place on
// a strip of screen pixels, and a contact sheet of frames in a grid.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class BMKMapControl;
class MapGLRender;
namespace pellox::gfx {
class Image;
}

namespace demo {

constexpr int kFrameWidth = 640;  // pixels of the 320 x 480 point screen at scale 2
constexpr int kFrameHeight = 960;

// Copies the frame, two of its pixels to one screen pixel each way, into the strip at
// column `left`.
void copyFrame(const pellox::gfx::Image& frame, std::vector<uint8_t>* strip, int stripWidth, int left);

// Blocks on screen whose records parsed whole: a damaged one would show blank.
size_t drawnBlocks(const BMKMapControl& control);

// Every block on screen is drawn whole.
bool mapLoaded(const BMKMapControl& control);

// Draws until every block on screen is drawn whole (bounded); false when some never came.
bool drawUntilLoaded(BMKMapControl& control, MapGLRender& renderer, int timeoutMs);

// Frames kept small for a contact sheet, with their captions.
class ContactSheet {
  public:
    static constexpr int kColumns = 5;
    static constexpr int kShrink = 4;  // each thumbnail a quarter of the screen frame each way

    void add(const std::vector<uint8_t>& screen, const std::string& caption);
    // A screenshot of the 320 x 480 point screen.
    void add(const pellox::gfx::Image& screen, const std::string& caption);
    size_t size() const { return thumbs_.size(); }
    bool write(const std::string& path) const;

  private:
    // The frame's pixels in place, kFrameWidth x kFrameHeight of them.
    void addFrame(const uint8_t* screen, const std::string& caption);

    std::vector<std::vector<uint8_t>> thumbs_;
    std::vector<std::string> captions_;
};

}  // namespace demo
