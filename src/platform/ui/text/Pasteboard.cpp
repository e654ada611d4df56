#include "platform/ui/text/Pasteboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace pellox::ui {
namespace {

// The desktop's clipboard when a real display is in use; headless runs keep their own.
QClipboard* desktopClipboard() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app || QGuiApplication::platformName() == QLatin1String("offscreen")) return nullptr;
    return QGuiApplication::clipboard();
}

}  // namespace

Pasteboard& Pasteboard::generalPasteboard() {
    static Pasteboard* board = new Pasteboard;
    return *board;
}

std::string Pasteboard::string() const {
    if (QClipboard* c = desktopClipboard()) return c->text().toStdString();
    return text_;
}

void Pasteboard::setString(const std::string& text) {
    text_ = text;
    if (QClipboard* c = desktopClipboard()) c->setText(QString::fromStdString(text));
}

}  // namespace pellox::ui
