// Reader of the icon file in its two formats. It hands what it finds to an observer
// (the icon factory). Every offset, count and pixel block is checked against the file
// length before it is read.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

inline constexpr uint32_t ICON_MAGIC_FMT0 = 0x5A5A5A5A;  // "ZZZZ": 8-bit icons only
inline constexpr uint32_t ICON_MAGIC_FMT1 = 0x5A5A5A59;  // "ZZZY": 8/32-bit, aliases, on demand

struct CategoryInfo_t {
    uint16_t id = 0;  // after remapping
    uint32_t count = 0;
    uint32_t offset = 0;
    uint8_t width = 0;   // format 0 only
    uint8_t height = 0;  // format 0 only
};

class CFmtObserver {
  public:
    virtual ~CFmtObserver() = default;
    // Entries as packed R | G << 8 | B << 16 | A << 24.
    virtual void createPalette(std::vector<uint32_t> entries) = 0;
    virtual void setCategories(std::vector<CategoryInfo_t> categories) = 0;
    virtual int add8BitIcon(uint32_t key, uint8_t width, uint8_t height, int8_t x, int8_t y,
                            std::vector<uint8_t> indices) = 0;
    virtual int add32BitIcon(uint32_t key, uint8_t width, uint8_t height, int8_t x, int8_t y,
                             std::vector<uint8_t> rgba) = 0;
    // 0, or -3 when the target is not known.
    virtual int addAlias(uint32_t key, uint32_t targetKey) = 0;
    virtual void addLater(uint32_t key, uint32_t entryOffset) = 0;
};

// Category ids 0x0C00 to 0x0C0D of the file stand for 0xC000 to 0xC0D0.
uint16_t IconFile_MapCategory(uint16_t id);

class CFmtParser {
  public:
    enum class Mode { WholeFile, OnDemand };

    // 0 and the reader, or -50 (file missing, unknown magic, not readable whole).
    static int open(const std::string& path, Mode mode, std::unique_ptr<CFmtParser>* out);
    ~CFmtParser();
    CFmtParser(const CFmtParser&) = delete;
    CFmtParser& operator=(const CFmtParser&) = delete;

    int format() const { return format_; }
    // Parses the whole file: 0, -3 or -50.
    int parse(CFmtObserver& observer);
    // Reads one format-1 entry remembered for later and adds it under key: 0, -3, -50,
    // or -22 for a format-0 file.
    int loadEntry(uint32_t key, uint32_t entryOffset, CFmtObserver& observer);

  private:
    CFmtParser() = default;
    bool read(uint64_t offset, uint64_t length, uint8_t* out);
    bool readU16(uint64_t offset, uint16_t* value);
    bool readU32(uint64_t offset, uint32_t* value);
    bool readPalette(uint64_t offset, uint32_t count, CFmtObserver& observer);
    int parseFormat0(CFmtObserver& observer);
    int parseFormat1(CFmtObserver& observer);
    int addEntry(uint32_t key, const uint8_t entry[8], CFmtObserver& observer);

    std::FILE* file_ = nullptr;    // on-demand reader
    std::vector<uint8_t> buffer_;  // whole-file reader
    uint64_t length_ = 0;
    int format_ = 0;
};
