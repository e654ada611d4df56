// Internal to the interface layer: a page of plain HTML laid out to a width and painted,
// with its links and text. Scripts are removed and never run; nothing outside the page
// (pictures, style sheets, frames) is fetched.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/Canvas.h"
#include "platform/ui/Geometry.h"

namespace pellox::ui {

class HtmlDocument {
public:
    explicit HtmlDocument(const std::string& html);
    ~HtmlDocument();
    HtmlDocument(const HtmlDocument&) = delete;
    HtmlDocument& operator=(const HtmlDocument&) = delete;

    // Lays the page out to a width; wider content (a fixed table) is scaled down to fit
    // when asked to.
    void layout(double width, bool scaleToFit);
    Size size() const;
    void draw(Canvas& canvas) const;
    // The address of the link under a point, or empty.
    std::string linkAt(const Point& point) const;
    std::string plainText() const;
    std::string title() const;

    // The page without its scripts and active content.
    static std::string withoutScripts(const std::string& html);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace pellox::ui
