/*
 * Shows the guide pictures in a pager and builds each page when it is first asked for.
 * initMemberVal fetches the picture names and prepares an equally long list of empty pages, which
 * customPage_viewAtPage fills and then reuses.
 */
#include "screens/settings/Cell_Set_UseGuide.h"

#include "platform/ui/ImageView.h"
#include "screens/framework/UILib_Common.h"
#include "screens/framework/UseAndStudyManger.h"

using namespace pellox::ui;

namespace {

const Color kPageColor = Color::rgb(0xE8ECF0);
const Color kDotColor = Color::rgb(0x283040, 0.3f);
const Color kCurrentDotColor = Color::rgb(0x1646A0);
constexpr double kDotsFromBottom = 24;

}  // namespace

Cell_Set_UseGuide::~Cell_Set_UseGuide() {
    // The pager keeps a plain pointer to this object and may outlive it through other owners, so
    // the link is cut here. The pager is null if viewDidLoad never ran.
    if (m_pageView) m_pageView->dataSource = nullptr;
}

void Cell_Set_UseGuide::initMemberVal() {
    Cell_Set_Base::initMemberVal();
    m_pictures = studyManager().getAllPicture();
    // One empty slot per picture; both lists are indexed by the same page number and must keep
    // equal lengths.
    m_pages.assign(m_pictures.size(), nullptr);
}

void Cell_Set_UseGuide::viewDidLoad() {
    Cell_Set_Base::viewDidLoad();
    view()->setBackgroundColor(kPageColor);
    m_titleBar = SetTitleBar::make(*view(), "使用指南", [this] { dealRetrunButter(); });
    const Rect bounds = view()->bounds();
    // The pager takes the area below the title bar, so its height is reduced by the bar's.
    const Rect pages(0, SetTitleBar::kHeight, bounds.size.width, bounds.size.height - SetTitleBar::kHeight);
    m_pageView = std::make_shared<Actor_Expand_PageView>(pages);
    m_pageView->setName("m_pageView");
    m_pageView->dataSource = this;
    // Dark dots straight on the light foot of the pictures: no band under them.
    m_pageView->setPageControlCenter(Point{pages.size.width / 2, pages.size.height - kDotsFromBottom});
    m_pageView->setPageControlDotColors(kDotColor, kCurrentDotColor);
    view()->addSubview(m_pageView);
}

std::optional<int> Cell_Set_UseGuide::numberOfPageInCustomPage(Actor_Expand_PageView&) {
    return static_cast<int>(m_pictures.size());
}

std::shared_ptr<View> Cell_Set_UseGuide::customPage_viewAtPage(Actor_Expand_PageView& pager, int page) {
    if (page < 0 || page >= static_cast<int>(m_pictures.size())) return nullptr;
    // A reference, so the assignment to made below lands in the cache and the next request for
    // this page skips loading the image.
    auto& made = m_pages[static_cast<size_t>(page)];
    if (!made) {
        auto picture = std::make_shared<ImageView>(pager.bounds());
        picture->setName("guidePage");
        picture->setTag(page + 1);
        // Scales the whole picture into the page without distortion; a different aspect ratio
        // leaves margins.
        picture->setContentMode(ContentMode::ScaleAspectFit);
        picture->setImage(UILib_Common::Instance().getIPhone5UIImageObject(m_pictures[static_cast<size_t>(page)]));
        made = std::move(picture);
    }
    return made;
}
