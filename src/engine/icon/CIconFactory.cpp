/*
 * Finds the icon file, lets the parser fill the maps through the observer calls, and serves icons
 * by key. Entries not loaded at once wait in later_ as offsets until find first asks for them,
 * opens the same file again and lets the parser add the icon. Aliases go through find as well, so
 * loading one entry can load others. There is no lock here, so callers must serialise their calls.
 */
#include "engine/icon/CIconFactory.h"

#include <cstdio>

#include "engine/os/UPF.h"

std::string IconFile_FindPath(const std::string& resPath) {
    static const char* const kNames[] = {"EMG_1082424.DAT", "SW_1082424.DAT", "SW_108_320480.DAT",
                                         "SW_108_240320.DAT"};
    for (const char* name : kNames) {
        // Joined without a separator, so resPath has to bring its own at the end.
        std::string path = resPath + name;
        if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
            std::fclose(f);
            return path;
        }
    }
    return {};
}

void CIconFactory::dropAll() {
    icons_.clear();
    later_.clear();
    categories_.clear();
    palette_.reset();
    path_.clear();
    // Also makes a retry possible: after a failed load the same id no longer matches in setMedia.
    mediaId_ = ICON_NO_MEDIA;
}

int CIconFactory::setMedia(uint32_t mediaId, const std::string& resPath) {
    if (mediaId == mediaId_) return ICON_OK;
    dropAll();
    if (mediaId == ICON_NO_MEDIA) return ICON_OK;

    std::string path = IconFile_FindPath(resPath);
    if (path.empty()) {
        UPF_DebugLog("[Icon] no icon file under %s\n", resPath.c_str());
        return ICON_ERR_FILE;
    }
    mediaId_ = mediaId;
    // Set before parsing, because an alias met there may send find to this file for its target.
    path_ = path;
    std::unique_ptr<CFmtParser> parser;
    int rc = CFmtParser::open(path, CFmtParser::Mode::WholeFile, &parser);
    if (rc == ICON_OK) rc = parser->parse(*this);
    if (rc != ICON_OK) {
        UPF_DebugLog("[Icon] loading %s failed: %d\n", path.c_str(), rc);
        dropAll();
    }
    return rc;
}

int CIconFactory::find(uint32_t key, std::shared_ptr<const CIcon>* out) {
    auto it = icons_.find(key);
    if (it == icons_.end()) {
        auto later = later_.find(key);
        if (later == later_.end()) return ICON_ERR_NOT_FOUND;
        const uint32_t offset = later->second;
        // Forgotten before reading, so a bad entry is tried once and alias loops end.
        later_.erase(later);
        std::unique_ptr<CFmtParser> parser;
        int rc = CFmtParser::open(path_, CFmtParser::Mode::OnDemand, &parser);
        if (rc == ICON_OK) rc = parser->loadEntry(key, offset, *this);
        if (rc != ICON_OK) {
            UPF_DebugLog("[Icon] loading %08x on first use failed: %d\n", key, rc);
            return ICON_ERR_NOT_FOUND;
        }
        it = icons_.find(key);
        if (it == icons_.end()) return ICON_ERR_NOT_FOUND;
    }
    *out = it->second;
    return ICON_OK;
}

void CIconFactory::createPalette(std::vector<uint32_t> entries) {
    palette_ = std::make_shared<const CFontPalette>(std::move(entries));
}

void CIconFactory::setCategories(std::vector<CategoryInfo_t> categories) {
    categories_ = std::move(categories);
}

int CIconFactory::add8BitIcon(uint32_t key, uint8_t width, uint8_t height, int8_t x, int8_t y,
                              std::vector<uint8_t> indices) {
    // emplace keeps the first icon when a key comes twice. The icon shares the palette held at
    // this moment, so createPalette has to come first.
    icons_.emplace(key,
                   std::make_shared<const CIcon_8Bit>(width, height, x, y, std::move(indices), palette_));
    return ICON_OK;
}

int CIconFactory::add32BitIcon(uint32_t key, uint8_t width, uint8_t height, int8_t x, int8_t y,
                               std::vector<uint8_t> rgba) {
    icons_.emplace(key, std::make_shared<const CIcon_32Bit>(width, height, x, y, std::move(rgba)));
    return ICON_OK;
}

int CIconFactory::addAlias(uint32_t key, uint32_t targetKey) {
    std::shared_ptr<const CIcon> target;
    // If A and B are deferred aliases of each other, find(A) forgets A, then B, and the next
    // search for A finds nothing; that becomes a format error here and the recursion unwinds.
    if (find(targetKey, &target) != ICON_OK) return ICON_ERR_FORMAT;
    icons_.emplace(key, std::move(target));
    return ICON_OK;
}

void CIconFactory::addLater(uint32_t key, uint32_t entryOffset) {
    later_.emplace(key, entryOffset);
}
