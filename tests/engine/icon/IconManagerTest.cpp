/*
 * Tests icon loading and key lookup through the IconMgr functions. A test puts an icon file into a
 * temporary resource folder, taken from a path in an environment variable or assembled by
 * IconFileBuilder, then creates the manager and asks it for icons by key. Manager and
 * configuration are global to the process, so the fixture resets the configuration before a test
 * and clears both after it. Several tests compare pixel addresses instead of contents, which tells
 * a shared buffer from an equal copy.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "IconFileBuilder.h"
#include "edbfixture/TempFolder.h"
#include "engine/config/Config.h"
#include "engine/icon/CIconFactory.h"
#include "engine/icon/IconMgr.h"

namespace fs = std::filesystem;

namespace {

// getenv returns null for a variable that is not set, and a std::string must not be built from
// null. The empty string given instead makes the exists() check in copyIn report the missing path.
std::string envPath(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// Copies the pixels out, so that comparing two results compares contents and not addresses. A
// 32-bit icon has 4 bytes a pixel and an 8-bit one a single index: 2 x 1 gives 8 bytes or 2. The
// product is computed in size_t so that large sides do not overflow an int.
std::vector<uint8_t> pixelsOf(const IconRecord_t& r) {
    const size_t bytes = size_t{r.width} * r.height * (r.kind == ICON_KIND_32BIT ? 4 : 1);
    return std::vector<uint8_t>(r.pixels, r.pixels + bytes);
}

// Gives each test its own resource folder and configuration. Tests write a file with put() or a
// copy helper first and call create() after it, since the manager picks its file while it is being
// created.
class IconTest : public ::testing::Test {
  protected:
    void SetUp() override {
        res_ = tmp_.path() / "Pellox.app";
        fs::create_directories(res_);
        const std::string cfg = (res_ / "PelloxConfig").string();
        // The stream is a temporary that is closed at the end of this statement, so the text is in
        // the file before UPF_Config_Load reads it.
        std::ofstream(cfg) << "$RESPATH,res\n$EDBPATH,edb\n";
        UPF_Config_Reset();
        ASSERT_EQ(UPF_Config_Load(cfg.c_str(), res_.string().c_str()), 0);
    }
    void TearDown() override {
        IconMgr_Destroy();
        UPF_Config_Reset();
    }

    // Replaces a file of the same name, which lets a test run many variants in a loop. The stream
    // closes on return, so a create() that follows sees all the bytes.
    void put(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream f(res_ / name, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // ASSERT_TRUE needs a function returning void and leaves just this helper: a missing source
    // fails the test, but the caller goes on to its next line.
    void copyIn(const std::string& from, const std::string& name) {
        ASSERT_TRUE(fs::exists(from)) << from;
        fs::copy_file(from, res_ / name, fs::copy_options::overwrite_existing);
    }
    void copyGenerated() { copyIn(envPath("PELLOX_BUNDLE") + "/EMG_1082424.DAT", "EMG_1082424.DAT"); }

    // Creates the manager and takes a user slot.
    int create() {
        const int rc = IconMgr_Create();
        // The slot is taken even when the load failed, so later lookups report a missing icon and
        // not a missing slot. Repeated calls do not run out of slots, because a new manager starts
        // with all of them free.
        EXPECT_EQ(IconMgr_CreateUserID(&user_), 0);
        return rc;
    }
    int get(uint32_t key, IconRecord_t* r, bool rgba = false) {
        return rgba ? IconMgr_GetPoiIconRGBA(user_, ICON_MEDIA_FILE, key, r)
                    : IconMgr_GetPoiIcon(user_, ICON_MEDIA_FILE, key, r);
    }
    // For icons that must exist. It returns a value, so it has to use EXPECT, and after a failed
    // lookup the test continues with a record the call did not fill. Use get() where a failure is
    // the expected result.
    IconRecord_t found(uint32_t key, bool rgba = false) {
        IconRecord_t r;
        EXPECT_EQ(get(key, &r, rgba), ICON_OK) << std::hex << key;
        return r;
    }
    uint32_t media() {
        uint32_t id = 0;
        IconMgr_GetMediaID(&id);
        return id;
    }

    edbfixture::TempFolder tmp_;
    fs::path res_;
    // Stays at -1, which lookups refuse with ICON_ERR_NO_SLOT, until create() has stored a real
    // slot.
    int32_t user_ = -1;
};

// BGRA bytes of a 2 x 1 icon whose pixels read R 0x11 G 0x22 B 0x33 A 0x44 and 0x44 0x55 0x66 0x77.
const std::vector<uint8_t> kTwoPixelsBGRA = {0x33, 0x22, 0x11, 0x44, 0x66, 0x55, 0x44, 0x77};
// The same two pixels as lookups return them: bytes 0 and 2 of each pixel change places, so 33 22
// 11 44 becomes 11 22 33 44.
const std::vector<uint8_t> kTwoPixelsRGBA = {0x11, 0x22, 0x33, 0x44, 0x44, 0x55, 0x66, 0x77};

TEST_F(IconTest, TheFileIsChosenInTheFixedOrderOfNames) {
    struct Case {
        std::vector<const char*> present;
        const char* chosen;
    };
    // Each pair settles one step of the order. SW_1082424.DAT goes before SW_108_320480.DAT, which
    // goes before SW_108_240320.DAT, and EMG_1082424.DAT is compared with the last of these. An
    // unknown name gives an empty path.
    const Case cases[] = {
        {{"SW_108_240320.DAT"}, "SW_108_240320.DAT"},
        {{"SW_108_240320.DAT", "EMG_1082424.DAT"}, "EMG_1082424.DAT"},
        {{"SW_108_320480.DAT", "SW_108_240320.DAT"}, "SW_108_320480.DAT"},
        {{"SW_108_320480.DAT", "SW_1082424.DAT"}, "SW_1082424.DAT"},
        {{"OTHER.DAT"}, ""},
    };
    for (const Case& c : cases) {
        edbfixture::TempFolder dir;
        // One letter is no valid icon file, so a match here shows that the choice depends on which
        // names exist and not on their contents.
        for (const char* name : c.present) std::ofstream(dir.file(name)) << "x";
        const std::string expected = *c.chosen ? dir.file(c.chosen) : "";
        EXPECT_EQ(IconFile_FindPath(dir.slash()), expected) << c.present.size() << " files";
    }

    // End to end: only the last name present, and it is the tiny format-0 file.
    copyIn(envPath("PELLOX_ICON_FMT0"), "SW_108_240320.DAT");
    EXPECT_EQ(create(), ICON_OK);
    EXPECT_EQ(media(), ICON_MEDIA_FILE);
    EXPECT_EQ(found(0xC0100001).kind, ICON_KIND_8BIT);
}

TEST_F(IconTest, NoIconFileLeavesNoMediaAndEveryLookupFails) {
    EXPECT_EQ(create(), ICON_ERR_FILE);
    EXPECT_EQ(media(), ICON_NO_MEDIA);
    IconRecord_t r;
    // A mark to recognise: if the failed lookup wrote to the record, the width would no longer be
    // 77.
    r.width = 77;
    EXPECT_EQ(get(0xC0100000, &r), ICON_ERR_NOT_FOUND);
    EXPECT_EQ(r.width, 77) << "the caller's record is left as it was";
}

TEST_F(IconTest, GeneratedFileHasEveryIconTheMapAndOverlaysAskFor) {
    // The file comes from the folder named by PELLOX_BUNDLE, so this test checks real generated
    // data against the keys that callers use.
    copyGenerated();
    ASSERT_EQ(create(), ICON_OK);
    EXPECT_EQ(media(), ICON_MEDIA_FILE);
    std::vector<uint32_t> keys = {
        0x0C17D080,                                                  // the map's fallback
        0x0C120007,                                                  // own position
        0xC0100004, 0xC0100011, 0xC0100012, 0xC0100013, 0xC0100014,  // camera, bubble, track, guide, crossing
        0xC0100015, 0xC0100016, 0xC0100017,                          // measuring nodes
        0xC0100008, 0xC0100009, 0xC010000A, 0xC010000B,              // user-data layers
    };
    // The guidance atlas.
    for (uint32_t k :
         {0x0D172F80u, 0xC0100005u, 0xC0100006u, 0xC0100007u, 0xC0100000u, 0xC0100001u, 0xC0100002u}) {
        keys.push_back(k);
    }
    for (uint32_t id = 0x200; id <= 0x20C; ++id) keys.push_back(0xC0100000 | id);
    // Map labels by day and night, a bus station and search bubbles' class codes.
    for (uint32_t kind : {0x2080u, 0x1100u, 0x4300u, 0x4900u, 0x7F80u, 0xA302u, 0xBF82u, 0xBF87u, 0xC500u}) {
        keys.push_back(0x0C170000 | kind);
        keys.push_back(0x0D170000 | kind);
    }
    for (uint32_t key : keys) {
        IconRecord_t r = found(key);
        EXPECT_EQ(r.kind, ICON_KIND_32BIT) << std::hex << key;
        EXPECT_GT(r.width, 0) << std::hex << key;
        // Clear pictograms, not empty squares: some pixels are opaque.
        const auto px = pixelsOf(r);
        size_t opaque = 0;
        // Alpha is the fourth byte of each pixel, hence the start at 3 and the step of 4.
        for (size_t i = 3; i < px.size(); i += 4) opaque += px[i] > 200;
        // Dividing by 4 gives the pixels and by 10 a tenth of them. A 24 x 24 icon has 2304 bytes,
        // so 576 pixels, and needs more than 57 opaque ones.
        EXPECT_GT(opaque, px.size() / 4 / 10) << std::hex << key;
    }
    // Day and night pictures differ; night ones are read on first use.
    EXPECT_NE(pixelsOf(found(0x0C171100)), pixelsOf(found(0x0D171100)));
}

TEST_F(IconTest, AliasesAndRemappedKeysReachTheSameIcon) {
    copyGenerated();
    ASSERT_EQ(create(), ICON_OK);
    struct Case {
        uint32_t key;
        uint32_t sameAs;
    };
    // Steps can follow one another: 0x02300207 is remapped to 0xC0A00004, which is itself an alias
    // of 0xC0100004, so the first two rows end at one icon.
    const Case cases[] = {
        {0x02300207, 0xC0A00004},  // legacy camera key, remapped
        {0xC0A00004, 0xC0100004},  // alias whose file target category 0x0C01 stands for 0xC010
        {0x08700030, 0xC070000B}, {0xC010020C, 0xC0100207},  // default manoeuvre
        {0xC0A0000E, 0x02500000},  // alias of an icon read on first use; 0x0250 -> 0xC0800000
        {0x0D17BF83, 0x0C17BF83},  // night sign: an alias read on first use
    };
    for (const Case& c : cases) {
        // Compares the pointers, so an alias must hand out the buffer of its target and not a copy
        // of it.
        EXPECT_EQ(found(c.key).pixels, found(c.sameAs).pixels) << std::hex << c.key;
    }
    // The file stores category 0x0C01 for keys that begin with 0xC010. Asking with the stored form
    // must find nothing, although 0xC0100004 exists.
    IconRecord_t r;
    EXPECT_EQ(get(0x0C010004, &r), ICON_ERR_NOT_FOUND) << "file category ids are not keys";
}

// Remapping works on the number alone, so this test needs no manager, file or fixture.
TEST(IconRemap, KeysOfOlderRangesMapToTheirIcons) {
    // Several ranges subtract a base from the low 16 bits, and a borrow does not reach the
    // category: 0x08700030 loses 0x25 and gives 0x0B, while 0x08700000 wraps to 0xFFDB. Others
    // fold keys together, as 0x02300205 and 0x0230020A both give 0xC0A00004. The neighbours
    // 0x02300200 and 0x02300215 lie outside their range and stay unchanged. One call makes one
    // step: 0x02100005 becomes 0x02600005 and is not mapped on to 0xC0000004.
    const std::pair<uint32_t, uint32_t> cases[] = {
        {0x01000123, 0xC0900123}, {0x0200ABCD, 0xC0700001}, {0x02100005, 0x02600005},
        {0x02110005, 0x02600005}, {0x02300201, 0xC0A00000}, {0x02300204, 0xC0A00003},
        {0x02300205, 0xC0A00004}, {0x0230020A, 0xC0A00004}, {0x0230020B, 0xC0A0000A},
        {0x0230020E, 0xC0A0000D}, {0x0230020F, 0xC0A0000E}, {0x02300213, 0xC0A0000E},
        {0x02300214, 0xC0100001}, {0x02300215, 0x02300215}, {0x02300200, 0x02300200},
        {0x02501234, 0xC0800000}, {0x02600005, 0xC0000004}, {0x02600000, 0xC000FFFF},
        {0x03100006, 0xC0600001}, {0x03100004, 0xC060FFFF}, {0x08700030, 0xC070000B},
        {0x08700000, 0xC070FFDB}, {0x0C170001, 0x0C170001}, {0xC0100005, 0xC0100005},
    };
    for (auto [in, out] : cases) EXPECT_EQ(IconMgr_RemapKey(in), out) << std::hex << in;
}

TEST_F(IconTest, IconsReadWithTheFileOrOnFirstUseAreIdenticalRedFirst) {
    IconFileBuilder b;
    size_t cat = b.category(0x0C03);  // stands for 0xC030
    // After the id come the flag, 1 for read with the file and 0 for read on first use, then width
    // 2, height 1, x 3, y -4 and 32 bits a pixel. The next icon differs just in id and flag, so
    // different results could come only from the way of loading.
    b.icon(cat, 0x0001, 1, 2, 1, 3, -4, 32, kTwoPixelsBGRA);
    b.icon(cat, 0x0002, 0, 2, 1, 3, -4, 32, kTwoPixelsBGRA);
    // An alias names its target by the category id stored in the file, 0x0C03, and not by the
    // 0xC030 of lookup keys.
    b.alias(cat, 0x0003, 1, 0x0C03, 0x0001);
    b.alias(cat, 0x0004, 0, 0x0C03, 0x0002);  // alias read on first use, of an icon read on first use
    put("EMG_1082424.DAT", b.build());
    ASSERT_EQ(create(), ICON_OK);

    for (uint32_t key : {0xC0300001u, 0xC0300002u, 0xC0300003u, 0xC0300004u}) {
        // A 32-bit icon must look the same through both lookup functions. The second round also
        // finds the first-use icons already read, so it checks that their bytes are not swapped
        // again.
        for (bool rgba : {false, true}) {
            IconRecord_t r = found(key, rgba);
            EXPECT_EQ(r.kind, ICON_KIND_32BIT);
            EXPECT_EQ(r.width, 2);
            EXPECT_EQ(r.height, 1);
            EXPECT_EQ(r.x, 3);
            EXPECT_EQ(r.y, -4);
            EXPECT_EQ(pixelsOf(r), kTwoPixelsRGBA) << std::hex << key;
        }
    }
    // Equal addresses, so aliases share the target's buffer for both ways of loading.
    EXPECT_EQ(found(0xC0300003).pixels, found(0xC0300001).pixels);
    EXPECT_EQ(found(0xC0300004).pixels, found(0xC0300002).pixels);
}

// The manager has to keep the path it chose, because pixels of first-use icons are fetched long
// after the load. Searching again could mix icons of two files.
TEST_F(IconTest, LoadsOnFirstUseReadTheFileChosenAtLoad) {
    IconFileBuilder b;
    b.icon(b.category(0x0C03), 0x0002, 0, 2, 1, 0, 0, 32, kTwoPixelsBGRA);
    put("SW_108_240320.DAT", b.build());
    ASSERT_EQ(create(), ICON_OK);
    // A file of a preferred name appearing later is not searched for.
    IconFileBuilder other;
    // Same key and size but other bytes, so a read from the wrong file would show in the pixels.
    other.icon(other.category(0x0C03), 0x0002, 0, 2, 1, 0, 0, 32, std::vector<uint8_t>(8, 0xEE));
    put("EMG_1082424.DAT", other.build());
    EXPECT_EQ(pixelsOf(found(0xC0300002)), kTwoPixelsRGBA);
}

TEST_F(IconTest, EightBitIconsComeAsIndicesOrExpandedThroughThePalette) {
    copyIn(envPath("PELLOX_ICON_FMT0"), "SW_1082424.DAT");
    ASSERT_EQ(create(), ICON_OK);
    // The tiny file's palette: transparent, black, white, blue (41, 112, 204).
    IconRecord_t r = found(0xC0100001);  // file category 0x0C01
    EXPECT_EQ(r.kind, ICON_KIND_8BIT);
    EXPECT_EQ(r.width, 4);
    EXPECT_EQ(r.height, 4);
    EXPECT_EQ(r.x, 1);
    EXPECT_EQ(r.y, 2);
    // The first row of four pixels, still as palette indices.
    EXPECT_EQ(std::vector<uint8_t>(r.pixels, r.pixels + 4), (std::vector<uint8_t>{0, 1, 2, 3}));
    IconRecord_t c = found(0xC0100001, true);
    EXPECT_EQ(c.kind, ICON_KIND_32BIT);
    // The same row through the palette, four bytes for each index: 0 gives 0, 0, 0, 0 and 3 gives
    // 41, 112, 204, 255.
    EXPECT_EQ(std::vector<uint8_t>(c.pixels, c.pixels + 16),
              (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 255, 255, 41, 112, 204, 255}));
    // The negative x shows that offsets are read as signed numbers.
    IconRecord_t s = found(0x02340207);
    EXPECT_EQ(s.x, -1);
    EXPECT_EQ(s.y, 5);
}

TEST_F(IconTest, EightBitIndicesPastThePaletteExpandTransparent) {
    IconFileBuilder b;
    // The palette below holds two colours, so indices 0 and 1 have an entry and 200 does not. It
    // must become four zero bytes instead of a read past the table.
    b.icon(b.category(0x0C05), 0x0010, 1, 3, 1, 0, 0, 8, {0, 1, 200});
    b.palette({0x10, 0x20, 0x30, 0xFF, 0x01, 0x02, 0x03, 0x04});  // B, G, R, A
    put("EMG_1082424.DAT", b.build());
    ASSERT_EQ(create(), ICON_OK);
    IconRecord_t r = found(0xC0500010, true);
    EXPECT_EQ(pixelsOf(r), (std::vector<uint8_t>{0x30, 0x20, 0x10, 0xFF, 3, 2, 1, 4, 0, 0, 0, 0}));
}

TEST_F(IconTest, FiveUserSlotsThenNone) {
    copyGenerated();
    ASSERT_EQ(create(), ICON_OK);  // takes slot 0
    // Slots are handed out in rising order, and create() already holds 0.
    for (int expected = 1; expected < ICON_USER_SLOTS; ++expected) {
        int32_t id = -1;
        EXPECT_EQ(IconMgr_CreateUserID(&id), ICON_OK);
        EXPECT_EQ(id, expected);
    }
    int32_t id = 99;
    EXPECT_EQ(IconMgr_CreateUserID(&id), ICON_ERR_NO_SLOT);
    IconRecord_t r;
    // One below the first slot, one past the last, and one far outside.
    for (int32_t bad : {-1, 5, 1000}) {
        EXPECT_EQ(IconMgr_GetPoiIcon(bad, ICON_MEDIA_FILE, 0xC0100004, &r), ICON_ERR_NO_SLOT) << bad;
    }
    // A new manager starts with free slots.
    ASSERT_EQ(IconMgr_Create(), ICON_OK);
    EXPECT_EQ(IconMgr_CreateUserID(&id), ICON_OK);
    EXPECT_EQ(id, 0);
}

// A small file with one of everything: eager, on first use, alias, 8-bit, palette.
std::vector<uint8_t> sampleFile() {
    // Each alias comes after its target, as a file must have it to load. Some tests change bytes
    // at fixed offsets in this file, so adding a category, icon or alias here moves those offsets.
    IconFileBuilder b;
    size_t a = b.category(0x0C01);
    b.icon(a, 0x0001, 1, 2, 1, 1, 1, 32, kTwoPixelsBGRA);
    b.icon(a, 0x0002, 0, 2, 1, 1, 1, 32, kTwoPixelsBGRA);
    b.alias(a, 0x0003, 1, 0x0C01, 0x0001);
    b.alias(a, 0x0004, 0, 0x0C01, 0x0002);
    size_t c = b.category(0x0C17);
    b.icon(c, 0xD080, 1, 2, 2, 0, 0, 8, {0, 1, 1, 0});
    b.palette({0, 0, 0, 0, 1, 2, 3, 255});
    return b.build();
}
const uint32_t kSampleKeys[] = {0xC0100001, 0xC0100002, 0xC0100003, 0xC0100004, 0x0C17D080};

TEST_F(IconTest, BrokenFilesFailWithTheirCodesAndLoadNothing) {
    // Takes the file by value, so the good sample stays intact for the next case. at() throws if
    // an offset no longer lies inside the sample.
    auto withByte = [](std::vector<uint8_t> f, size_t at, uint8_t v) {
        f.at(at) = v;
        return f;
    };
    auto with32 = [](std::vector<uint8_t> f, size_t at, uint32_t v) {
        // Numbers in the file have their high byte first: 0x40000000 is written as 40 00 00 00.
        for (int i = 0; i < 4; ++i) f.at(at + i) = static_cast<uint8_t>(v >> (24 - 8 * i));
        return f;
    };
    // The offsets follow from the sample's counts. Two category records of 10 bytes lead from 12
    // to 32, the palette offset takes 4 bytes to 36, and five entries of 8 bytes end at 76. The
    // palette is a 4-byte count and two colours of 4 bytes, hence 12 from the end.
    const std::vector<uint8_t> good = sampleFile();
    // Layout of the sample: category records from 12, palette offset at 32, entries from
    // 36, the first pixel block at 76, the palette count 12 bytes before the end.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int rc;
    };
    IconFileBuilder badBits;
    badBits.icon(badBits.category(0x0C01), 1, 1, 1, 1, 0, 0, 16, {0, 0});
    IconFileBuilder forward;
    size_t fc = forward.category(0x0C01);
    // Names entry 2 before that entry has been read, the reverse of the order in sampleFile().
    forward.alias(fc, 1, 1, 0x0C01, 2);
    forward.icon(fc, 2, 1, 2, 1, 0, 0, 32, kTwoPixelsBGRA);
    IconFileBuilder empty;
    empty.icon(empty.category(0x0C01), 1, 1, 0, 4, 0, 0, 32, {});
    // Data that is cut, unknown or points outside the file gives ICON_ERR_FILE, and data that can
    // be read but breaks a rule gives ICON_ERR_FORMAT. The large values would wrap in 32-bit sums:
    // a palette count of 0x40000000 times 4 bytes is 0, which a careless bounds check would
    // accept.
    const Case cases[] = {
        {"unknown magic", withByte(good, 3, 0x58), ICON_ERR_FILE},
        {"empty file", {}, ICON_ERR_FILE},
        {"magic only, cut", {0x5A, 0x5A, 0x5A}, ICON_ERR_FILE},
        {"bits per pixel 16", badBits.build(), ICON_ERR_FORMAT},
        {"alias of a later entry", forward.build(), ICON_ERR_FORMAT},
        {"icon of no pixels", empty.build(), ICON_ERR_FORMAT},
        {"category count past the file", with32(good, 8, 0xFFFFFFFF), ICON_ERR_FILE},
        {"entries past the file", with32(good, 16, 0x7FFFFFF0), ICON_ERR_FILE},
        {"palette past the file", with32(good, 32, 0xFFFFFFF0), ICON_ERR_FILE},
        {"palette count past the file", with32(good, good.size() - 12, 0x40000000), ICON_ERR_FILE},
        {"pixel block past the file", with32(good, 40, 0xFFFFFFFA), ICON_ERR_FILE},
        {"file cut inside the pixels", std::vector<uint8_t>(good.begin(), good.begin() + 88), ICON_ERR_FILE},
        {"huge width and height", withByte(withByte(good, 76, 0xFF), 77, 0xFF), ICON_ERR_FILE},
    };
    for (const Case& c : cases) {
        put("EMG_1082424.DAT", c.bytes);
        EXPECT_EQ(create(), c.rc) << c.what;
        EXPECT_EQ(media(), ICON_NO_MEDIA) << c.what;
        IconRecord_t r;
        EXPECT_EQ(get(0xC0100001, &r), ICON_ERR_NOT_FOUND) << c.what;
    }
    // The unchanged sample must load after all the failures, which shows that no failure sticks
    // and that the changes alone caused them.
    put("EMG_1082424.DAT", good);
    EXPECT_EQ(create(), ICON_OK);
}

TEST_F(IconTest, EveryCutOrChangedByteIsReadSafely) {
    const std::vector<uint8_t> good = sampleFile();
    // Loads one damaged file and looks up every sample key in both forms. Damage may go unnoticed
    // or change a picture, so any of the three load results is accepted, and a lookup may succeed
    // or find nothing.
    auto exercise = [&](const std::vector<uint8_t>& bytes, const std::string& what) {
        put("EMG_1082424.DAT", bytes);
        const int rc = create();
        EXPECT_TRUE(rc == ICON_OK || rc == ICON_ERR_FORMAT || rc == ICON_ERR_FILE) << what << " rc " << rc;
        for (uint32_t key : kSampleKeys) {
            for (bool rgba : {false, true}) {
                IconRecord_t r;
                const int got = get(key, &r, rgba);
                ASSERT_TRUE(got == ICON_OK || got == ICON_ERR_NOT_FOUND) << what;
                if (got == ICON_OK) {
                    unsigned sum = 0;  // touches every pixel byte, so a short buffer shows up
                    for (uint8_t v : pixelsOf(r)) sum += v;
                    (void)sum;
                }
            }
        }
    };
    for (size_t len = 0; len < good.size(); ++len) {
        exercise(std::vector<uint8_t>(good.begin(), good.begin() + len), "cut at " + std::to_string(len));
    }
    for (size_t at = 0; at < good.size(); ++at) {
        // As the high byte of a number these give a small value, a large positive one, and one
        // with the top bit set.
        for (uint8_t v : {uint8_t{0x00}, uint8_t{0x7F}, uint8_t{0xFF}}) {
            std::vector<uint8_t> f = good;
            f[at] = v;
            exercise(f, "byte " + std::to_string(at) + " = " + std::to_string(v));
        }
    }
}

TEST_F(IconTest, AFileCutAfterLoadingFailsOnlyTheIconsNotYetRead) {
    const std::vector<uint8_t> good = sampleFile();
    put("EMG_1082424.DAT", good);
    ASSERT_EQ(create(), ICON_OK);
    // 40 bytes end inside the first entry, far before the first pixel block at 76. The icon at
    // 0xC0100002 and its alias are still unread and must fail, while 0xC0100001 is served from
    // memory.
    put("EMG_1082424.DAT", std::vector<uint8_t>(good.begin(), good.begin() + 40));
    IconRecord_t r;
    EXPECT_EQ(get(0xC0100002, &r), ICON_ERR_NOT_FOUND);
    EXPECT_EQ(get(0xC0100004, &r), ICON_ERR_NOT_FOUND);
    EXPECT_EQ(pixelsOf(found(0xC0100001)), kTwoPixelsRGBA);
}

TEST_F(IconTest, LookupsFromSeveralThreadsAgree) {
    copyGenerated();
    ASSERT_EQ(create(), ICON_OK);
    const uint32_t keys[] = {0x0D171100, 0x0D171180, 0x0D172080, 0xC0100011, 0x0D17BF83, 0xC0A0000E};
    // Sized before the threads start. Each thread appends to its own inner vector, so the results
    // need no lock.
    std::vector<std::vector<const uint8_t*>> seen(4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop goes on changing it while the threads run.
        threads.emplace_back([&, t] {
            for (uint32_t key : keys) {
                IconRecord_t r;
                seen[t].push_back(
                    IconMgr_GetPoiIconRGBA(user_, ICON_MEDIA_FILE, key, &r) == ICON_OK ? r.pixels : nullptr);
            }
        });
    }
    for (auto& th : threads) th.join();
    for (int t = 0; t < 4; ++t) {
        // Same addresses in all threads mean that racing first reads leave one buffer for each
        // icon. Null is checked separately, since four lists of failures would be equal too.
        EXPECT_EQ(seen[t], seen[0]);
        for (const uint8_t* p : seen[t]) EXPECT_NE(p, nullptr);
    }
}

}  // namespace
