/*
 * Keeps typed values by key in an INI file through QSettings, with one mutex guarding the store
 * once it is built. Values pass through get() and set() of Impl, and store() picks the settings
 * object, first switching files when the bundle's path has changed. What comes back from the file
 * is text, so the typed readers convert it and fall back to zero, false or an empty string.
 */
#include "platform/foundation/UserDefaults.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <mutex>

#include "platform/foundation/Paths.h"

namespace pellox::foundation {

namespace {
std::string standardPath() { return libraryPath() + "/Preferences/defaults.ini"; }
}  // namespace

struct UserDefaults::Impl {
    mutable std::mutex lock;
    bool followsBundle = false;
    mutable std::string path;
    mutable std::unique_ptr<QSettings> settings;

    void open(const std::string& p) const {
        if (settings) settings->sync();
        path = p;
        QDir().mkpath(QFileInfo(QString::fromStdString(p)).absolutePath());
        settings = std::make_unique<QSettings>(QString::fromStdString(p), QSettings::IniFormat);
    }
    // Under the lock: the store of the current bundle when following it.
    QSettings& store() const {
        if (followsBundle) {
            // Compared at each access, so a moved bundle is noticed by the next call. Reopening
            // destroys the former QSettings, so no reference from store() may be kept past the
            // lock.
            const std::string p = standardPath();
            if (p != path) open(p);
        }
        return *settings;
    }
    QVariant get(const std::string& key) const {
        std::lock_guard<std::mutex> g(lock);
        return store().value(QString::fromStdString(key));
    }
    void set(const std::string& key, const QVariant& value) {
        std::lock_guard<std::mutex> g(lock);
        store().setValue(QString::fromStdString(key), value);
    }
};

UserDefaults& UserDefaults::standard() {
    // Never deleted, so it stays usable during exit, but its destructor does not run: changes
    // reach the file through synchronize() or QSettings' own saving from the event loop.
    static UserDefaults* defaults = [] {
        auto* d = new UserDefaults(standardPath());
        d->impl_->followsBundle = true;
        return d;
    }();
    return *defaults;
}

UserDefaults::UserDefaults(const std::string& filePath) : impl_(std::make_unique<Impl>()) {
    impl_->open(filePath);
}

UserDefaults::~UserDefaults() {
    if (impl_) synchronize();
}

bool UserDefaults::hasKey(const std::string& key) const {
    std::lock_guard<std::mutex> g(impl_->lock);
    return impl_->store().contains(QString::fromStdString(key));
}

std::string UserDefaults::stringForKey(const std::string& key) const {
    return impl_->get(key).toString().toStdString();
}

int64_t UserDefaults::integerForKey(const std::string& key) const {
    bool ok = false;
    const qlonglong v = impl_->get(key).toLongLong(&ok);
    if (ok) return v;
    // Text such as "2.9" is no whole number, so it is read as a double and cut to 2; "abc" fails
    // both ways and gives 0.
    const double d = impl_->get(key).toDouble(&ok);
    return ok ? static_cast<int64_t>(d) : 0;
}

double UserDefaults::doubleForKey(const std::string& key) const {
    bool ok = false;
    const double v = impl_->get(key).toDouble(&ok);
    return ok ? v : 0.0;
}

bool UserDefaults::boolForKey(const std::string& key) const {
    const QVariant v = impl_->get(key);
    const QString s = v.toString().toLower();
    if (s == QLatin1String("true") || s == QLatin1String("yes")) return true;
    // Other text counts by its whole part: "1" and "2.5" are true, "0.5", "no" and an absent key
    // false.
    return integerForKey(key) != 0;
}

void UserDefaults::setString(const std::string& key, const std::string& value) {
    impl_->set(key, QString::fromStdString(value));
}
void UserDefaults::setInteger(const std::string& key, int64_t value) {
    // The type is named because int64_t is a long on some platforms, which fits no single QVariant
    // constructor.
    impl_->set(key, QVariant::fromValue<qlonglong>(value));
}
void UserDefaults::setDouble(const std::string& key, double value) { impl_->set(key, value); }
void UserDefaults::setBool(const std::string& key, bool value) { impl_->set(key, value); }

void UserDefaults::removeObjectForKey(const std::string& key) {
    std::lock_guard<std::mutex> g(impl_->lock);
    impl_->store().remove(QString::fromStdString(key));
}

bool UserDefaults::synchronize() {
    std::lock_guard<std::mutex> g(impl_->lock);
    impl_->store().sync();
    // sync() returns nothing, so a failed write shows only in the status.
    return impl_->store().status() == QSettings::NoError;
}

std::string UserDefaults::filePath() const {
    std::lock_guard<std::mutex> g(impl_->lock);
    // Called for its effect: it reopens the store if the bundle moved, which brings path up to
    // date.
    impl_->store();
    return impl_->path;
}

}  // namespace pellox::foundation
