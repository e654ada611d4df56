/*
 * Builds the bubbles that appear over the map as a single title, a dropped pin or a list, and the
 * factory that makes bubble views by number. The one-line bubble takes its width from the title,
 * then wraps or shrinks a title that is too long. The pin falls onto a point and only after
 * landing shows a separate cell bubble, which must be joined to it before the delegate and the
 * overlay are set. The list bubble serves as data source and delegate of its own table, and a
 * chosen row leaves it as a tap on the middle button.
 */
#include "overlay/bubble/Actor_OtherBlebs.h"

#include <cmath>
#include <mutex>
#include <string>
#include <vector>

#include "overlay/base/OverlayProtocols.h"
#include "overlay/bubble/Actor_ButtonBlebs.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/table/TableViewCell.h"

using namespace pellox;

namespace {

constexpr double kRowFontSize = 15;
// Sizes the interface files give the views.
const ui::Rect kSingleLineFrame(0, 0, 124, 50);
const ui::Rect kPinFrame(0, 0, 24, 36);
const ui::Rect kListFrame(0, 0, 200, 51);
// List bubble heights: two rows, three or more.
constexpr double kListTwoRows = 91;
constexpr double kListMoreRows = 131;
constexpr double kListPieceHeight = 50;
// The pin's top while it starts to fall.
constexpr double kPinStartTop = -10;
// The smallest size a step too long for the title font takes on its lines.
constexpr double kTitleSmallest = 11;
// The title's height in the one-line bubble: three lines of the smallest size fit in it.
constexpr double kTitleHeight = 40;
constexpr int kMostLines = 3;

// A step wider than the title's width goes on two lines, in a smaller size where two lines
// of the title font would not hold it within the label, and on three lines of the smallest
// size where two lines of it would not either: the whole step reads, not its first words
// and "…", in a bubble no wider than any other.
void fitTitle(ui::Label& label, const std::string& title) {
    // The label's frame and the full title font must be set before this runs: the bounds are the
    // room to fill, and the first width check uses the font the label has now.
    const ui::Size room = label.bounds().size;
    label.setNumberOfLines(1);
    if (label.font().sizeOfText(title).width <= room.width) return;
    // All sizes from 16 down to 11 are tried on two lines before a third line is allowed. A title
    // that fits nowhere leaves the loop with three lines at size 11.
    for (int lines = 2; lines <= kMostLines; ++lines) {
        label.setNumberOfLines(lines);
        for (double size = kPaoPaoTitleFontSize; size >= kTitleSmallest; --size) {
            label.setFont(ui::Font::systemFont(size));
            const double height = label.font().sizeOfText(title, room.width).height;
            if (height <= room.height && height <= lines * label.font().lineHeight() + 0.5) return;
        }
    }
}

}  // namespace

// --- Actor_SingleLine_Bleb ------------------------------------------------------------

Actor_SingleLine_Bleb::Actor_SingleLine_Bleb() : Actor_HubbleBase(kSingleLineFrame) {
    background_.make(*this);
    m_labelUp = part<ui::Label>("m_labelUp");
    m_labelUp->setTextColor(ui::whiteColor());
    m_labelUp->setTextAlignment(ui::TextAlignment::Center);
    // A step is a sentence: its lines fill, and a name breaks only where a line is full.
    m_labelUp->setFillsLines(true);
}

void Actor_SingleLine_Bleb::setInfoId(const std::shared_ptr<BMKOverlayBase>& overlay) {
    m_infoId = overlay;
    // The full size comes back first, since a previous long title may have left a smaller font and
    // the width below is measured with it.
    m_labelUp->setFont(ui::Font::systemFont(kPaoPaoTitleFontSize));
    // A title 81 points wide gives 85, rounded down to 84, and a bubble 104 wide. The limit of 150
    // keeps the bubble within 170, so only a title wider than 150 has to wrap.
    m_length = getWordLength_Info(m_labelUp->font(), overlay.get());
    m_labelUp->setFrame(ui::Rect(10, 0, m_length, kTitleHeight));
    const int W = m_length + 20;
    setFrame(ui::Rect(frame().origin.x, frame().origin.y, W, 50));
    background_.layout(W, 50);
    const std::string title = overlay ? overlay->strTitle() : std::string();
    fitTitle(*m_labelUp, title);
    m_labelUp->setText(title);
    // The frame set above kept the old origin, so a new width would leave the bubble off centre.
    // Placing it again around the kept anchor puts the middle of its bottom edge back on the
    // point.
    anchorAt(anchor(), W, 50);
}

void Actor_SingleLine_Bleb::didMoveToSuperview() {
    // The images wait until the bubble joins a superview; with none there is nothing to draw on
    // and nothing is loaded.
    if (superview()) background_.loadImages();
}

// --- Actor_LongEnter_Image -------------------------------------------------------------

Actor_LongEnter_Image::Actor_LongEnter_Image() : Actor_HubbleBase(kPinFrame) {
    m_imagePin = part<ui::ImageView>("m_imagePin", ui::Rect(0, 0, kPinFrame.size.width, kPinFrame.size.height));
    m_imagePin->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
    m_imagePin->setImage(ui::imageNamed("bleb_down.png"));
}

void Actor_LongEnter_Image::initWithSomething(std::shared_ptr<Actor_LongEnter_Cell> bubble) {
    // The bubble is only kept here, not added as a child, so each method has to pass on what it
    // needs. A bubble that joins after the delegate or the overlay was set does not receive them.
    m_LongBleb = std::move(bubble);
}

void Actor_LongEnter_Image::setLongEnterPaoPaoDelegte(LongEnterPaoPaoDelegate* delegate) {
    delegate_ = delegate;
    if (m_LongBleb) m_LongBleb->setLongEnterPaoPaoDelegte_Type(delegate, kPaoPaoTapLongPress);
}

void Actor_LongEnter_Image::setInfoId(const std::shared_ptr<BMKOverlayBase>& overlay) {
    // The overlay goes straight to the bubble; the pin's own m_infoId stays as it was.
    if (m_LongBleb) m_LongBleb->setInfoId(overlay);
}

void Actor_LongEnter_Image::imagehidden(bool hide) {
    hidden(hide);
    // Showing the pin hides the bubble too: it returns through downshow_Point, once the pin stands
    // on its point.
    if (m_LongBleb) m_LongBleb->hidden(true);
}

void Actor_LongEnter_Image::downshow_Point(bool animated, ui::Point point) {
    if (!delegate_) return;
    // The fraction is cut off, and pin and bubble share the cut point. For (100.7, 200.2) a pin of
    // 24 by 36 lands with its origin at (88, 164) and its bottom centre at (100, 200).
    m_x = static_cast<int32_t>(point.x);
    m_y = static_cast<int32_t>(point.y);
    m_PaoPaoanimated = animated;
    const double w = frame().size.width, h = frame().size.height;
    const ui::Rect landed(m_x - w / 2, m_y - h, w, h);
    const ui::Point at{double(m_x), double(m_y)};
    if (!animated) {
        setFrame(landed);
        if (m_LongBleb) {
            m_LongBleb->setBlebHeight(0, kBubbleAbovePin);
            m_LongBleb->show_Point(false, at);
        }
        hidden(false);
        return;
    }
    m_imagePin->setImage(ui::imageNamed("bleb.png"));
    // The fall starts straight above the landing place, so only the top changes during it.
    setFrame(ui::Rect(m_x - w / 2, kPinStartTop, w, h));
    hidden(false);
    // The pin may be gone when the fall ends, so the completion holds it weakly and gives up if it
    // no longer exists.
    std::weak_ptr<View> weak = weak_from_this();
    View::animateWithDuration(kDropSeconds, [this, landed] { setFrame(landed); }, [weak, at](bool) {
        auto self = std::static_pointer_cast<Actor_LongEnter_Image>(weak.lock());
        if (!self) return;
        self->m_imagePin->setImage(ui::imageNamed("bleb_down.png"));
        // A pin hidden during the fall must not bring up its bubble.
        if (self->isHidden() || !self->m_LongBleb) return;
        self->m_LongBleb->setBlebHeight(0, kBubbleAbovePin);
        self->m_LongBleb->show_Point(self->m_PaoPaoanimated, at);
    });
}

// --- Actor_TableViewPaoPao -------------------------------------------------------------

Actor_TableViewPaoPao::Actor_TableViewPaoPao() : Actor_HubbleBase(kListFrame) {
    m_leftImage = part<ui::ImageView>("m_leftImage");
    m_middleImage = part<ui::ImageView>("m_middleImage");
    m_rightImage = part<ui::ImageView>("m_rightImage");
    m_tableView = std::make_shared<ui::TableView>();
    m_tableView->setName("m_tableView");
    m_tableView->setBackgroundColor(ui::whiteColor());
    addSubview(m_tableView);
}

double Actor_TableViewPaoPao::listHeight() const {
    // An empty list counts as two rows here. The table gets 14 points less than the bubble, 77 or
    // 117, against rows of 40, so longer lists scroll.
    return m_count < 3 ? kListTwoRows : kListMoreRows;
}

void Actor_TableViewPaoPao::place(ui::Point bottomCentre) {
    // A single hit keeps the height the frame already has, 51 from the start frame. The count must
    // therefore be set before the bubble is placed.
    const double height = m_count == 1 ? frame().size.height : listHeight();
    anchorAt(bottomCentre, m_width, height);
}

void Actor_TableViewPaoPao::initWithStyle(const OverlayList& overlays) {
    hidden(false);
    m_arrTitles = overlays;
    m_count = static_cast<int>(overlays.size());
    const ui::Point centre = accountCenterPoint();
    place(centre);
    const double width = frame().size.width, height = frame().size.height;
    m_tableView->setFrame(ui::Rect(2, 2, width - 4, height - 14));
    m_tableView->setDelegate(this);
    m_tableView->setDataSource(this);
    m_tableView->reloadData();
    const double h = listHeight();
    // The pieces stand side by side: at a width of 200 the left one covers 0 to 90, the middle 90
    // to 110 and the right 110 to 200.
    const int half = static_cast<int>(width / 2);
    m_leftImage->setFrame(ui::Rect(0, 0, half - 10, h));
    m_rightImage->setFrame(ui::Rect(half + 10, 0, half - 10, h));
    m_middleImage->setFrame(ui::Rect(half - 10, 0, 20, h));
    auto scaled = [](const char* name, double w) {
        return Actor_ManageBleb::imageWithImage_scaledToSize(ui::imageNamed(name), ui::Size(w, kListPieceHeight));
    };
    const ui::Image middle = scaled("bleb_middle.png", 20);
    const ui::Image left = scaled("bleb_left.png", half - 10);
    const ui::Image right = scaled("bleb_right.png", half - 10);
    // The caps are the parts at the left and top that do not stretch. A left piece of 90 by 50
    // gets caps of 84 and 25, a right one 7 and 25, so both stretch near the middle and the outer
    // corners keep their shape. A null image has no size to work from and passes through.
    auto caps = [](const ui::Image& image, double wPart, double hPart) {
        const ui::Size s = image.size();
        return image.isNull() ? image
                              : image.stretchableImage(int(s.width * wPart), int(s.height * hPart));
    };
    m_middleImage->setImage(caps(middle, 33.0 / 35, 17.0 / 34));
    m_leftImage->setImage(caps(left, 33.0 / 35, 17.0 / 34));
    m_rightImage->setImage(caps(right, 3.0 / 35, 25.0 / 50));
    // Row 0 exists only in a list that is not empty.
    if (m_count > 0)
        m_tableView->scrollToRowAtIndexPath_atScrollPosition_animated(ui::IndexPath{0, 0},
                                                                      ui::TableViewScrollPosition::Top, true);
    doAnimation();
}

void Actor_TableViewPaoPao::setCenterPaoPao(ui::Point point) {
    place(point);
}

void Actor_TableViewPaoPao::ClickPaoPao(int button) {
    PaoPao_Send(delegate_, button, m_infoId.get(), kPaoPaoTapLabel);
}

int Actor_TableViewPaoPao::tableView_numberOfRowsInSection(ui::TableView&, int) {
    return m_count;
}

std::shared_ptr<ui::TableViewCell> Actor_TableViewPaoPao::tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                                         const ui::IndexPath& path) {
    static const std::string kReuse = "TableViewPaoPao";
    std::shared_ptr<ui::TableViewCell> cell = table.dequeueReusableCellWithIdentifier(kReuse);
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, kReuse);
    const size_t row = static_cast<size_t>(path.row);
    // A negative row becomes a huge size_t and fails the bound, so it shows empty text like a row
    // past the end or a null overlay. The text and its looks are set on each call because a reused
    // cell still carries those of its former row.
    cell->textLabel()->setText(row < m_arrTitles.size() && m_arrTitles[row] ? m_arrTitles[row]->strTitle() : "");
    cell->textLabel()->setFont(ui::Font::systemFont(kRowFontSize));
    cell->textLabel()->setTextColor(ui::blackColor());
    cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
    return cell;
}

void Actor_TableViewPaoPao::tableView_didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
    if (path.row < 0 || static_cast<size_t>(path.row) >= m_arrTitles.size()) return;
    m_arrayCount = path.row;
    // The overlay must be in place before ClickPaoPao, which reports whatever m_infoId holds.
    m_infoId = m_arrTitles[static_cast<size_t>(path.row)];
    ClickPaoPao(1);
}

// --- the factory -------------------------------------------------------------------------

Actor_ManageBleb& Actor_ManageBleb::Instance() {
    static std::mutex lock;
    std::lock_guard<std::mutex> guard(lock);
    // The instance is never deleted, so references to it stay valid until the process ends.
    static Actor_ManageBleb* instance = new Actor_ManageBleb();
    return *instance;
}

// Each call makes a new view. The pin comes without its bubble, which has to be handed to it
// through initWithSomething.
std::shared_ptr<Actor_HubbleBase> Actor_ManageBleb::creatBlebWithType(int kind) {
    switch (kind) {
        case 0: return std::make_shared<Actor_LongEnter_Cell>();
        case 1: return std::make_shared<Actor_LongEnter_Image>();
        case 2: return std::make_shared<Actor_SingleLine_Bleb>();
        case 3: return std::make_shared<Actor_DoubleLine_Bleb>();
        case 4: return std::make_shared<Actor_TableViewPaoPao>();
        default: return nullptr;
    }
}

ui::Image Actor_ManageBleb::imageWithImage_scaledToSize(const ui::Image& image, ui::Size size) {
    // The form !(x > 0) also refuses NaN, along with zero and negative sizes.
    if (image.isNull() || !(size.width > 0) || !(size.height > 0)) return {};
    const double scale = image.scale() > 0 ? image.scale() : 1.0;
    // Points become pixels here: 90 by 50 at scale 2 gives 180 by 100 pixels, or 72000 bytes at 4
    // bytes each.
    const int w = static_cast<int>(std::lround(size.width * scale));
    const int h = static_cast<int>(std::lround(size.height * scale));
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4, 0);
    auto context = gfx::GraphicsContext::createBitmap(pixels.data(), w, h, static_cast<size_t>(w) * 4);
    if (!context) return {};
    context->drawImage(gfx::Rect(0, 0, w, h), image);
    // The context draws into the memory of the vector, so it has to end before that memory is
    // moved into the image.
    context.reset();
    return ui::Image::fromPremultiplied(w, h, std::move(pixels), scale);
}
