/*
 * Decodes an icon file of big-endian fields and passes palette, categories and icons to an
 * observer. open picks the format from the first word and works either on a copy of the whole file
 * in memory or on the open file; from then on read hides the difference and checks the bounds.
 * parse walks the categories and their 8-byte entries, sending the palette before any icon because
 * the observer may tie it to each 8-bit icon. In format 1 an entry can be put off, and loadEntry
 * later reads it again from its offset.
 */
#include "engine/icon/CFmtParser.h"

#include <sys/stat.h>

#include <algorithm>
#include <utility>

#include "engine/icon/IconMgr.h"
#include "engine/os/UPF.h"

namespace {

uint32_t be32(const uint8_t* p) {
    // Widened first: a byte of 0x80 or more shifted by 24 as a plain int would reach the sign bit.
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

uint16_t be16(const uint8_t* p) {
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

// Category in the high half, id in the low half: 0xC010 with bytes 0x00 and 0x01 gives 0xC0100001.
uint32_t makeKey(uint16_t category, uint8_t idHigh, uint8_t idLow) {
    return (uint32_t{category} << 16) | (uint32_t{idHigh} << 8) | idLow;
}

// File palette entries are stored like 32-bit pixels: B, G, R, A.
uint32_t paletteEntry(const uint8_t* p) {
    return uint32_t{p[2]} | (uint32_t{p[1]} << 8) | (uint32_t{p[0]} << 16) | (uint32_t{p[3]} << 24);
}

}  // namespace

uint16_t IconFile_MapCategory(uint16_t id) {
    // A step of 1 becomes a step of 16, so 0x0C07 gives 0xC000 + 16 * 7 = 0xC070.
    if (id >= 0x0C00 && id <= 0x0C0D) return static_cast<uint16_t>(0xC000 + 16 * (id - 0x0C00));
    return id;
}

int CFmtParser::open(const std::string& path, Mode mode, std::unique_ptr<CFmtParser>* out) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return ICON_ERR_FILE;
    std::unique_ptr<CFmtParser> parser(new CFmtParser());
    // The parser owns the file from here, so each early return below closes it through the
    // destructor.
    parser->file_ = f;
    struct stat st {};
    if (fstat(fileno(f), &st) != 0 || st.st_size < 4) return ICON_ERR_FILE;
    parser->length_ = static_cast<uint64_t>(st.st_size);

    uint32_t magic = 0;
    if (!parser->readU32(0, &magic)) return ICON_ERR_FILE;
    if (magic == ICON_MAGIC_FMT1) {
        parser->format_ = 1;
    } else if (magic == ICON_MAGIC_FMT0) {
        parser->format_ = 0;
    } else {
        UPF_DebugLog("[Icon] unknown magic %08x in %s\n", magic, path.c_str());
        return ICON_ERR_FILE;
    }

    if (mode == Mode::WholeFile) {
        parser->buffer_.resize(parser->length_);
        // Reading the magic moved the file position, so go back to the start.
        if (std::fseek(f, 0, SEEK_SET) != 0 ||
            std::fread(parser->buffer_.data(), 1, parser->buffer_.size(), f) != parser->buffer_.size()) {
            return ICON_ERR_FILE;
        }
        std::fclose(f);
        // A null file_ is what makes read use the buffer.
        parser->file_ = nullptr;
    }
    *out = std::move(parser);
    return ICON_OK;
}

CFmtParser::~CFmtParser() {
    if (file_) std::fclose(file_);
}

bool CFmtParser::read(uint64_t offset, uint64_t length, uint8_t* out) {
    // Written as a subtraction because offset + length could wrap around for large values and
    // pass.
    if (offset > length_ || length > length_ - offset) return false;
    if (length == 0) return true;
    if (!file_) {
        std::copy_n(buffer_.data() + offset, length, out);
        return true;
    }
    return fseeko(file_, static_cast<off_t>(offset), SEEK_SET) == 0 &&
           std::fread(out, 1, length, file_) == length;
}

bool CFmtParser::readU16(uint64_t offset, uint16_t* value) {
    uint8_t b[2];
    if (!read(offset, 2, b)) return false;
    *value = be16(b);
    return true;
}

bool CFmtParser::readU32(uint64_t offset, uint32_t* value) {
    uint8_t b[4];
    if (!read(offset, 4, b)) return false;
    *value = be32(b);
    return true;
}

bool CFmtParser::readPalette(uint64_t offset, uint32_t count, CFmtObserver& observer) {
    std::vector<uint8_t> raw;
    // Checked before the allocation, as a damaged count could otherwise ask for almost 16 GB.
    if (uint64_t{count} * 4 > length_) return false;
    raw.resize(uint64_t{count} * 4);
    if (!read(offset, raw.size(), raw.data())) return false;
    std::vector<uint32_t> entries(count);
    for (uint32_t i = 0; i < count; ++i) entries[i] = paletteEntry(&raw[i * 4]);
    observer.createPalette(std::move(entries));
    return true;
}

int CFmtParser::parse(CFmtObserver& observer) {
    return format_ == 1 ? parseFormat1(observer) : parseFormat0(observer);
}

int CFmtParser::parseFormat0(CFmtObserver& observer) {
    uint16_t nc = 0, np = 0;
    if (!readU16(4, &nc) || !readU16(6, &np)) return ICON_ERR_FILE;
    if (!readPalette(12, np, observer)) return ICON_ERR_FILE;

    const uint64_t catBase = 12 + uint64_t{np} * 4;
    std::vector<CategoryInfo_t> categories(nc);
    for (uint32_t c = 0; c < nc; ++c) {
        uint8_t rec[12];
        if (!read(catBase + uint64_t{c} * 12, 12, rec)) return ICON_ERR_FILE;
        CategoryInfo_t& cat = categories[c];
        cat.id = IconFile_MapCategory(be16(rec));
        cat.width = rec[2];
        cat.height = rec[3];
        cat.count = be32(rec + 4);
        cat.offset = be32(rec + 8);
        if (uint64_t{cat.count} * 8 > length_) return ICON_ERR_FILE;
    }
    observer.setCategories(categories);

    for (const CategoryInfo_t& cat : categories) {
        const uint64_t size = uint64_t{cat.width} * cat.height;
        for (uint32_t i = 0; i < cat.count; ++i) {
            // Entry bytes: id high, id low, x, y, then the pixel offset. The size comes from the
            // category.
            uint8_t entry[8];
            if (!read(uint64_t{cat.offset} + uint64_t{i} * 8, 8, entry)) return ICON_ERR_FILE;
            if (size == 0) return ICON_ERR_FORMAT;
            std::vector<uint8_t> pixels(size);
            if (!read(be32(entry + 4), size, pixels.data())) return ICON_ERR_FILE;
            int rc = observer.add8BitIcon(makeKey(cat.id, entry[0], entry[1]), cat.width, cat.height,
                                          static_cast<int8_t>(entry[2]), static_cast<int8_t>(entry[3]),
                                          std::move(pixels));
            if (rc != ICON_OK) return rc;
        }
    }
    return ICON_OK;
}

int CFmtParser::parseFormat1(CFmtObserver& observer) {
    uint32_t nc = 0;
    if (!readU32(8, &nc)) return ICON_ERR_FILE;
    const uint64_t tail = 12 + uint64_t{nc} * 8;  // the unused word, then the palette offset
    uint32_t paletteOffset = 0, np = 0;
    // With nc = 3 the records take bytes 12 to 35, so tail is 36 and this reads at 40. Its success
    // also proves that all nc records fit in the file before the vector is sized by nc.
    if (!readU32(tail + 4, &paletteOffset)) return ICON_ERR_FILE;

    std::vector<CategoryInfo_t> categories(nc);
    for (uint32_t c = 0; c < nc; ++c) {
        uint8_t rec[8];
        if (!read(12 + uint64_t{c} * 8, 8, rec)) return ICON_ERR_FILE;
        CategoryInfo_t& cat = categories[c];
        cat.id = IconFile_MapCategory(be16(rec));
        cat.count = be16(rec + 2);
        cat.offset = be32(rec + 4);
    }
    observer.setCategories(categories);

    if (!readU32(paletteOffset, &np) || !readPalette(uint64_t{paletteOffset} + 4, np, observer)) {
        return ICON_ERR_FILE;
    }

    for (const CategoryInfo_t& cat : categories) {
        for (uint32_t i = 0; i < cat.count; ++i) {
            const uint64_t at = uint64_t{cat.offset} + uint64_t{i} * 8;
            uint8_t entry[8];
            // addLater takes a 32-bit offset, so an entry beyond that range is refused rather than
            // cut short.
            if (at > UINT32_MAX || !read(at, 8, entry)) return ICON_ERR_FILE;
            const uint32_t key = makeKey(cat.id, entry[0], entry[1]);
            // Bit 0 set means load now; otherwise only the place of the entry is remembered.
            if ((entry[3] & 1) == 0) {
                observer.addLater(key, static_cast<uint32_t>(at));
                continue;
            }
            int rc = addEntry(key, entry, observer);
            if (rc != ICON_OK) return rc;
        }
    }
    return ICON_OK;
}

int CFmtParser::addEntry(uint32_t key, const uint8_t entry[8], CFmtObserver& observer) {
    // Bit 1 marks an alias: bytes 4 to 7 then hold the target's category and id instead of a block
    // offset. The category is mapped as in parsing, or the keys would not match.
    if (entry[3] & 2) {
        const uint32_t target = makeKey(IconFile_MapCategory(be16(entry + 4)), entry[6], entry[7]);
        return observer.addAlias(key, target);
    }
    const uint64_t block = be32(entry + 4);
    uint8_t head[6];
    if (!read(block, 6, head)) return ICON_ERR_FILE;
    const uint8_t width = head[0], height = head[1], bits = head[4];
    if (bits != 8 && bits != 32) return ICON_ERR_FORMAT;
    const uint64_t size = uint64_t{width} * height * (bits / 8);
    if (size == 0) return ICON_ERR_FORMAT;
    std::vector<uint8_t> pixels(size);
    if (!read(block + 6, size, pixels.data())) return ICON_ERR_FILE;
    const auto x = static_cast<int8_t>(head[2]);
    const auto y = static_cast<int8_t>(head[3]);
    if (bits == 8) return observer.add8BitIcon(key, width, height, x, y, std::move(pixels));
    // Stored as B, G, R, A, while the observer takes R first.
    for (size_t i = 0; i < pixels.size(); i += 4) std::swap(pixels[i], pixels[i + 2]);
    return observer.add32BitIcon(key, width, height, x, y, std::move(pixels));
}

// key is already mapped, so it is used as given. Bit 0 of the entry is not looked at here, so the
// entry cannot be put off a second time.
int CFmtParser::loadEntry(uint32_t key, uint32_t entryOffset, CFmtObserver& observer) {
    if (format_ != 1) return ICON_ERR_NOT_FOUND;
    uint8_t entry[8];
    if (!read(entryOffset, 8, entry)) return ICON_ERR_FILE;
    return addEntry(key, entry, observer);
}
