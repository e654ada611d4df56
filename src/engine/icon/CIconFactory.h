// The icon store that the reader fills: icons by key, entries remembered for loading on
// first use, and the loaded media.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/icon/CFmtParser.h"
#include "engine/icon/CIcon.h"
#include "engine/icon/IconMgr.h"

// The icon file in the resource folder, by the system's order of preference; "" when
// none can be opened.
std::string IconFile_FindPath(const std::string& resPath);

class CIconFactory final : public CFmtObserver {
  public:
    CIconFactory() = default;
    CIconFactory(const CIconFactory&) = delete;
    CIconFactory& operator=(const CIconFactory&) = delete;

    // Loads media id from the resource folder (the icon file for any id but
    // 0x7FFFFFFE, which only drops what is held). The same id again does nothing.
    int setMedia(uint32_t mediaId, const std::string& resPath);
    uint32_t mediaId() const { return mediaId_; }

    // 0 and the icon, or -22 (also when loading it on first use fails).
    int find(uint32_t key, std::shared_ptr<const CIcon>* out);

    void createPalette(std::vector<uint32_t> entries) override;
    void setCategories(std::vector<CategoryInfo_t> categories) override;
    int add8BitIcon(uint32_t key, uint8_t width, uint8_t height, int8_t x, int8_t y,
                    std::vector<uint8_t> indices) override;
    int add32BitIcon(uint32_t key, uint8_t width, uint8_t height, int8_t x, int8_t y,
                     std::vector<uint8_t> rgba) override;
    int addAlias(uint32_t key, uint32_t targetKey) override;
    void addLater(uint32_t key, uint32_t entryOffset) override;

    const std::vector<CategoryInfo_t>& categories() const { return categories_; }

  private:
    void dropAll();

    std::vector<CategoryInfo_t> categories_;
    std::map<uint32_t, std::shared_ptr<const CIcon>> icons_;
    std::map<uint32_t, uint32_t> later_;  // key -> offset of its entry
    uint32_t mediaId_ = ICON_NO_MEDIA;
    std::shared_ptr<const CFontPalette> palette_;
    std::string path_;  // the file chosen at load, reused for loads on first use
};
