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

    ClosedDocument doc;
    double scale = 1.0;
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

HtmlDocument::HtmlDocument(const std::string& html) : impl_(std::make_unique<Impl>()) {
    QFont f = toQt(Font::systemFont(16));
    impl_->doc.setDefaultFont(f);
    impl_->doc.setDocumentMargin(8);
    impl_->doc.setHtml(QString::fromStdString(withoutScripts(html)));
}

HtmlDocument::~HtmlDocument() = default;

void HtmlDocument::layout(double width, bool scaleToFit) {
    QTextDocument& d = impl_->doc;
    impl_->scale = 1.0;
    d.setTextWidth(std::max(1.0, width));
    const double ideal = d.idealWidth() + 2 * d.documentMargin();
    if (scaleToFit && ideal > width + 0.5) {
        impl_->scale = width / ideal;
        d.setTextWidth(ideal);
    }
}

Size HtmlDocument::size() const {
    const QSizeF s = impl_->doc.size();
    return {s.width() * impl_->scale, s.height() * impl_->scale};
}

void HtmlDocument::draw(Canvas& canvas) const {
    QPainter& p = *Canvas::Access::painter(canvas);
    p.save();
    p.scale(impl_->scale, impl_->scale);
    impl_->doc.drawContents(&p);
    p.restore();
}

std::string HtmlDocument::linkAt(const Point& point) const {
    const QPointF at(point.x / impl_->scale, point.y / impl_->scale);
    return impl_->doc.documentLayout()->anchorAt(at).toStdString();
}

std::string HtmlDocument::plainText() const { return impl_->doc.toPlainText().toStdString(); }

std::string HtmlDocument::title() const { return impl_->doc.metaInformation(QTextDocument::DocumentTitle).toStdString(); }

}  // namespace pellox::ui
