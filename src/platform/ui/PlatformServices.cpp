/*
 * Holds the state of the phone's services in one process-wide object and checks requests before
 * acting on them. A web address must pass canOpenURL, is then recorded, and only after that goes
 * to the installed browser function, which by default starts the desktop's opener if there is a
 * display. Calls and messages share one number check and end in a record. A volume change is
 * announced through the notification center.
 */
#include "platform/ui/PlatformServices.h"

#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/foundation/NotificationCenter.h"

namespace pellox::ui {
namespace {

// Digits alone count towards the length: "+1 555-0100" has 8 and passes, "+12" has 2 and fails. A
// "+" is accepted at index 0 only.
bool validNumber(const std::string& n) {
    int digits = 0;
    for (size_t i = 0; i < n.size(); ++i) {
        // std::isdigit is undefined for negative values, which a plain char may give for non-ASCII
        // bytes.
        const unsigned char c = static_cast<unsigned char>(n[i]);
        if (std::isdigit(c)) {
            ++digits;
        } else if (!(c == '+' && i == 0) && c != '-' && c != ' ') {
            return false;
        }
    }
    return digits >= 3 && digits <= 20;
}

}  // namespace

PlatformServices& PlatformServices::shared() {
    static PlatformServices* s = new PlatformServices;
    return *s;
}

void PlatformServices::setOutputVolume(float v) {
    // NaN would come through the clamp unchanged and compare unequal to any stored volume.
    if (!std::isfinite(v)) return;
    v = std::clamp(v, 0.0f, 1.0f);
    if (v == volume_) return;
    volume_ = v;
    // Posted after the store, so an observer that reads outputVolume gets the new value.
    foundation::NotificationCenter::defaultCenter().post(kVolumeDidChangeNotification);
}

bool PlatformServices::canOpenURL(const std::string& url) {
    const QUrl u(QString::fromStdString(url), QUrl::StrictMode);
    const QString scheme = u.scheme().toLower();
    return u.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !u.host().isEmpty();
}

PlatformServices::Opening PlatformServices::openURL(const std::string& url) {
    if (!canOpenURL(url)) return Opening::Refused;
    opened_.push_back(url);
    return browser_ && browser_(url) ? Opening::InBrowser : Opening::NoBrowser;
}

bool PlatformServices::openInDesktopBrowser(const std::string& url) {
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) return false;
    return QProcess::startDetached(opener, QStringList{QString::fromStdString(url)});
}

bool PlatformServices::desktopBrowser(const std::string& url) {
    // Offscreen (tests, the tour) nothing would show the page.
    const bool onDisplay = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) &&
                           QGuiApplication::platformName() != QLatin1String("offscreen") &&
                           QGuiApplication::platformName() != QLatin1String("minimal");
    return onDisplay && openInDesktopBrowser(url);
}

bool PlatformServices::makeCall(const std::string& number) {
    if (!validNumber(number)) return false;
    calls_.push_back({number});
    return true;
}

bool PlatformServices::sendMessage(const std::vector<std::string>& recipients, const std::string& body) {
    // all_of is true for an empty list, hence the separate test; one bad number refuses the whole
    // message.
    if (recipients.empty() || !std::all_of(recipients.begin(), recipients.end(), validNumber)) return false;
    messages_.push_back({recipients, body});
    return true;
}

// Assigns over the object in place, so references from shared() stay valid; no volume notification
// is posted.
void PlatformServices::reset() { *this = PlatformServices(); }

}  // namespace pellox::ui
