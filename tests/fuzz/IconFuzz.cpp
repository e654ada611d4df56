// Fuzzes the icon file: read whole as the icon manager loads it, then every icon the file
// names asked for (entries left for later are read then), and each icon's pixels read
// through, so that a block shorter than its size says is caught.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "FuzzFiles.h"
#include "engine/icon/CFmtParser.h"
#include "engine/icon/CIconFactory.h"

namespace {

// Only notes the keys the file names.
class KeyRecorder final : public CFmtObserver {
  public:
    std::vector<uint32_t> keys;
    void createPalette(std::vector<uint32_t>) override {}
    void setCategories(std::vector<CategoryInfo_t>) override {}
    int add8BitIcon(uint32_t key, uint8_t, uint8_t, int8_t, int8_t, std::vector<uint8_t>) override {
        return note(key);
    }
    int add32BitIcon(uint32_t key, uint8_t, uint8_t, int8_t, int8_t, std::vector<uint8_t>) override {
        return note(key);
    }
    int addAlias(uint32_t key, uint32_t target) override {
        note(target);
        return note(key);
    }
    void addLater(uint32_t key, uint32_t) override { note(key); }

  private:
    int note(uint32_t key) {
        if (keys.size() < 256) keys.push_back(key);
        return 0;
    }
};

uint32_t readAll(const IconRecord_t& record, size_t bytesPerPixel) {
    uint32_t sum = 0;
    const size_t n = static_cast<size_t>(record.width) * record.height * bytesPerPixel;
    for (size_t i = 0; record.pixels && i < n; ++i) sum += record.pixels[i];
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzzfiles::write("EMG_1082424.DAT", data, size);
    KeyRecorder recorder;
    for (const CFmtParser::Mode mode : {CFmtParser::Mode::WholeFile, CFmtParser::Mode::OnDemand}) {
        std::unique_ptr<CFmtParser> parser;
        if (CFmtParser::open(path, mode, &parser) == 0) parser->parse(recorder);
    }
    CIconFactory factory;
    if (factory.setMedia(ICON_MEDIA_FILE, fuzzfiles::folder().string() + "/") != 0) return 0;
    volatile uint32_t sink = 0;
    for (const uint32_t key : recorder.keys) {
        std::shared_ptr<const CIcon> icon;
        if (factory.find(key, &icon) != 0 || !icon) continue;
        IconRecord_t record;
        icon->fillRecordRGBA(&record);
        sink = sink + readAll(record, 4);
        icon->fillRecord(&record);
        sink = sink + readAll(record, record.kind == ICON_KIND_32BIT ? 4 : 1);
    }
    return 0;
}
