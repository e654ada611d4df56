/*
 * Works out the application's folders from the bundle path, which is found anew on each call, so a
 * later setBundlePath also moves the documents, library and resource paths. The mutex guards only
 * the explicitly set path.
 */
#include "platform/foundation/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdlib>
#include <mutex>

namespace pellox::foundation {
namespace {

std::mutex& lock() {
    static std::mutex m;
    return m;
}
std::string& explicitBundle() {
    static std::string path;
    return path;
}

std::string exeDir() {
    QFileInfo exe(QStringLiteral("/proc/self/exe"));
    // Asks the kernel's link for the running executable, which works before a QCoreApplication
    // exists.
    return QFileInfo(exe.symLinkTarget()).absolutePath().toStdString();
}

std::string parentOfBundle() {
    // The ".." is folded as text: "/opt/x/Pellox.app/.." gives "/opt/x", even where the bundle
    // itself is a link.
    return QDir::cleanPath(QString::fromStdString(bundlePath() + "/..")).toStdString();
}

}  // namespace

std::string bundlePath() {
    {
        std::lock_guard<std::mutex> g(lock());
        if (!explicitBundle().empty()) return explicitBundle();
    }
    if (const char* env = std::getenv("PELLOX_BUNDLE"); env && *env) {
        return QDir::cleanPath(QString::fromUtf8(env)).toStdString();
    }
    return exeDir() + "/Pellox.app";
}

void setBundlePath(const std::string& path) {
    std::lock_guard<std::mutex> g(lock());
    explicitBundle() = path.empty() ? std::string() : QDir::cleanPath(QString::fromStdString(path)).toStdString();
}

std::string documentsPath() { return parentOfBundle() + "/Documents"; }
std::string libraryPath() { return parentOfBundle() + "/Library"; }

std::string pathForResource(const std::string& name, const std::string& type) {
    if (name.empty() || name.front() == '/') return {};
    const QString rel = QString::fromStdString(type.empty() ? name : name + "." + type);
    // Resource names come from data files too: none may climb out of the bundle.
    for (const QString& part : rel.split(QLatin1Char('/'))) {
        // Only a whole part counts, so "a..b" passes, while "a/../b" is refused although it would
        // stay inside.
        if (part == QLatin1String("..")) return {};
    }
    const QString full = QString::fromStdString(bundlePath()) + QLatin1Char('/') + rel;
    QFileInfo info(full);
    if (!info.isFile()) return {};
    return full.toStdString();
}

}  // namespace pellox::foundation
