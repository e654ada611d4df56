#include "platform/ui/web/HtmlDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QRegularExpression>
#include <QTextDocument>

#include <algorithm>

#include "platform/ui/Font.h"
#include "platform/ui/QtBridge.h"

namespace pellox::ui {

struct HtmlDocument::Impl {
    // A document that fetches nothing: every picture, style sheet or other resource the
    // page names stays out. (Nested here, not file-local: the member's type must have the
    // linkage of the class that holds it.)
    class ClosedDocument : public QTextDocument {
    protected:
        QVariant loadResource(int, const QUrl&) override { return {}; }
    };

    // The document lays its text out lazily: every use of it is text work.
    QTextDocument& doc(const gfx::TextLock& /*held*/) { return doc_; }

    double scale = 1.0;

private:
    ClosedDocument doc_;
};

std::string HtmlDocument::withoutScripts(const std::string& html) {
    QString s = QString::fromStdString(html);
    const auto opts = QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption;
    // Elements whose content is code or another page, with what they hold; a script left
    // open runs to the end of the page.
    s.remove(QRegularExpression(QStringLiteral("<(script|iframe|object|applet|frameset)\\b.*?</\\1\\s*>"), opts));
    s.remove(QRegularExpression(QStringLiteral("<script\\b.*"), opts));
    s.remove(QRegularExpression(QStringLiteral("<(iframe|object|embed|applet|frame|frameset)\\b[^>]*>"), opts));
    // Event handlers and script addresses in attributes.
    s.remove(QRegularExpression(QStringLiteral("\\son[a-z]+\\s*=\\s*(\"[^\"]*\"|'[^']*'|[^\\s>]+)"), opts));
    s.replace(QRegularExpression(QStringLiteral("(href|src)\\s*=\\s*([\"']?)\\s*javascript:[^\"'>\\s]*"), opts),
              QStringLiteral("\\1=\\2#"));
    return s.toStdString();
}

HtmlDocument::HtmlDocument(const std::string& html) {
    const QString page = QString::fromStdString(withoutScripts(html));
    gfx::TextLock held;
    impl_ = std::make_unique<Impl>();
    QTextDocument& d = impl_->doc(held);
    d.setDefaultFont(toQt(Font::systemFont(16), held));
    d.setDocumentMargin(8);
    d.setHtml(page);
}

HtmlDocument::~HtmlDocument() {
    gfx::TextLock held;
    impl_.reset();
}

void HtmlDocument::layout(double width, bool scaleToFit) {
    gfx::TextLock held;
    QTextDocument& d = impl_->doc(held);
    impl_->scale = 1.0;
    d.setTextWidth(std::max(1.0, width));
    const double ideal = d.idealWidth() + 2 * d.documentMargin();
    if (scaleToFit && ideal > width + 0.5) {
        impl_->scale = width / ideal;
        d.setTextWidth(ideal);
    }
}

Size HtmlDocument::size() const {
    gfx::TextLock held;
    const QSizeF s = impl_->doc(held).size();
    return {s.width() * impl_->scale, s.height() * impl_->scale};
}

void HtmlDocument::draw(Canvas& canvas) const {
    QPainter& p = *Canvas::Access::painter(canvas);
    gfx::TextLock held;
    p.save();
    p.scale(impl_->scale, impl_->scale);
    impl_->doc(held).drawContents(&p);
    p.restore();
}

std::string HtmlDocument::linkAt(const Point& point) const {
    const QPointF at(point.x / impl_->scale, point.y / impl_->scale);
    gfx::TextLock held;
    return impl_->doc(held).documentLayout()->anchorAt(at).toStdString();
}

std::string HtmlDocument::plainText() const {
    gfx::TextLock held;
    return impl_->doc(held).toPlainText().toStdString();
}

std::string HtmlDocument::title() const {
    gfx::TextLock held;
    return impl_->doc(held).metaInformation(QTextDocument::DocumentTitle).toStdString();
}

}  // namespace pellox::ui
