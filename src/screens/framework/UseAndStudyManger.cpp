/*
 * Keeps the tutorial list in memory as raw texts and parses an entry each time it is asked about,
 * so that a changed flag can be written back without touching the other fields. The map starts
 * empty: one of the two loading methods, dealUpDataUseAndStudy or parseUserDtudyList_EDBpath, has
 * to run before the queries find anything. m_lock guards the map alone; files are read and written
 * outside it.
 */
#include "screens/framework/UseAndStudyManger.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

#include "engine/config/Config.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/WholeFile.h"

namespace {

constexpr const char* kListName = "UseAndStudyList.plist";

// Empty fields are kept and the result has at least one: "a,,b" gives three fields and "" gives
// one empty field, which is why versionOf may call front() unchecked.
std::vector<std::string> split(std::string_view text, char by) {
    std::vector<std::string> fields;
    size_t start = 0;
    while (true) {
        const size_t at = text.find(by, start);
        fields.emplace_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return fields;
        start = at + 1;
    }
}

// The fields before the first ";" (version, shown flag, ...) and the picture names after
// it; none for an entry without tutorial fields.
struct Entry {
    std::vector<std::string> head;
    std::string rest;  // from the first ";" on
    std::vector<std::string> pictures;
};

// "3,0,x;a.png,b.png;y" gives the head 3, 0, x, the pictures a.png and b.png, and the rest
// ";a.png,b.png;y". What follows a second ";" is no picture but survives in the rest.
std::optional<Entry> parseEntry(const std::string& value) {
    const size_t semi = value.find(';');
    if (semi == std::string::npos) return std::nullopt;
    Entry entry;
    entry.head = split(std::string_view(value).substr(0, semi), ',');
    // Callers read head[1], the shown flag, without a check of their own.
    if (entry.head.size() < 2) return std::nullopt;
    entry.rest = value.substr(semi);
    std::string_view list = std::string_view(value).substr(semi + 1);
    list = list.substr(0, list.find(';'));
    for (auto& name : split(list, ','))
        if (!name.empty()) entry.pictures.push_back(std::move(name));
    return entry;
}

// Text without a leading number counts as 0, so an empty version or flag field does too.
int leadingInt(const std::string& text) { return static_cast<int>(std::strtol(text.c_str(), nullptr, 10)); }

int versionOf(const std::string& value) { return leadingInt(split(value, ',').front()); }

}  // namespace

UseAndStudyManger& UseAndStudyManger::Instance() {
    static UseAndStudyManger instance;
    return instance;
}

UseAndStudyManger::UseAndStudyManger(std::string edbPath, std::string shippedPath)
    : m_edbPath(std::move(edbPath)), m_shippedPath(std::move(shippedPath)) {}

std::string UseAndStudyManger::storedListPath() const {
    std::string folder = m_edbPath.empty() ? std::string(UPF_Config_GetEDBPath()) : m_edbPath;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder + kListName;
}

std::string UseAndStudyManger::shippedListPath() const {
    return m_shippedPath.empty() ? pellox::foundation::pathForResource("UseAndStudyList", "plist") : m_shippedPath;
}

bool UseAndStudyManger::loadFrom(const std::string& path) {
    // A damaged list shows no tutorial.
    auto dict = pellox::foundation::readStringPropertyList(path);
    // The file is read before the lock is taken, so queries do not wait for the disk.
    std::lock_guard lock(m_lock);
    m_dataDict = dict ? std::move(*dict) : std::map<std::string, std::string>{};
    return dict.has_value();
}

bool UseAndStudyManger::dealUpDataUseAndStudy(bool reset) {
    namespace fs = std::filesystem;
    const std::string stored = storedListPath();
    std::error_code ec;
    if (reset && fs::exists(stored, ec)) fs::remove(stored, ec);
    // A stored list that is empty or does not read (a write cut short) counts as none:
    // the shipped one is copied over it, or every tutorial would be lost for good.
    if (loadFrom(stored)) return true;
    const std::string shipped = shippedListPath();
    if (shipped.empty() ||
        !pellox::foundation::copyFileWhole(shipped, stored, nullptr, pellox::foundation::CopyRights::New))
        return false;
    loadFrom(stored);
    return true;
}

// Any flag but 1 still shows the tutorial: "1,0;a.png" does, "1,1;a.png" does not, nor does "1,0;"
// for want of a picture.
bool UseAndStudyManger::isShowPictr(const std::string& key) const {
    std::lock_guard lock(m_lock);
    const auto found = m_dataDict.find(key);
    if (found == m_dataDict.end()) return false;
    const auto entry = parseEntry(found->second);
    return entry && !entry->pictures.empty() && leadingInt(entry->head[1]) != 1;
}

bool UseAndStudyManger::setShowState_key(int flag, const std::string& key) {
    {
        std::lock_guard lock(m_lock);
        const auto found = m_dataDict.find(key);
        if (found == m_dataDict.end()) return false;
        auto entry = parseEntry(found->second);
        if (!entry) return false;
        if (leadingInt(entry->head[1]) == flag) return true;
        // Only the flag field changes; the picture list after ";" stays as it was.
        entry->head[1] = std::to_string(flag);
        std::string value;
        // With flag 1, "3,0,x;a.png" becomes "3,1,x;a.png".
        for (size_t i = 0; i < entry->head.size(); ++i) value += (i ? "," : "") + entry->head[i];
        found->second = value + entry->rest;
    }
    // The block above has to end first: modifyFile takes the same lock, and std::mutex cannot be
    // locked twice by one thread.
    return modifyFile(storedListPath());
}

std::vector<std::string> UseAndStudyManger::getPiture(const std::string& key) const {
    std::lock_guard lock(m_lock);
    const auto found = m_dataDict.find(key);
    if (found == m_dataDict.end()) return {};
    auto entry = parseEntry(found->second);
    return entry ? std::move(entry->pictures) : std::vector<std::string>{};
}

std::vector<std::string> UseAndStudyManger::getAllPicture() const {
    std::lock_guard lock(m_lock);
    std::vector<std::string> all;
    for (const auto& [key, value] : m_dataDict)
        if (auto entry = parseEntry(value)) all.insert(all.end(), entry->pictures.begin(), entry->pictures.end());
    return all;
}

bool UseAndStudyManger::modifyFile(const std::string& path) const {
    std::map<std::string, std::string> copy;
    {
        std::lock_guard lock(m_lock);
        copy = m_dataDict;
    }
    return pellox::foundation::writeStringPropertyList(path, copy);
}

// A missing entry counts as version 0, so a shipped version 1 is added but a shipped 0 is not.
// Equal versions keep the stored text, so an edited shipped entry needs a higher version to
// arrive.
bool UseAndStudyManger::IsChange_EDBpath(const std::string& shippedValue, const std::string* storedValue) {
    const int stored = storedValue ? versionOf(*storedValue) : 0;
    return stored < versionOf(shippedValue);
}

bool UseAndStudyManger::parseUserDtudyList_EDBpath(const std::string& shippedPath, const std::string& storedPath) {
    // When the stored list does not read, the map is empty here and the shipped entries from
    // version 1 up are taken in.
    loadFrom(storedPath);
    const auto shipped = pellox::foundation::readStringPropertyList(shippedPath);
    if (!shipped) return false;
    bool changed = false;
    {
        std::lock_guard lock(m_lock);
        for (const auto& [key, value] : *shipped) {
            const auto found = m_dataDict.find(key);
            if (!IsChange_EDBpath(value, found == m_dataDict.end() ? nullptr : &found->second)) continue;
            // The whole text is replaced, shown flag included, so a newer version goes by the
            // shipped flag again. Entries that the shipped list lacks stay.
            m_dataDict[key] = value;
            changed = true;
        }
    }
    return changed ? modifyFile(storedPath) : true;
}
