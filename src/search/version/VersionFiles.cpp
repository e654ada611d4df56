/*
 * Turns version JSON into a VersionInfoRecord, with one parser for the packaged form and one for
 * the server's. The packaged parser needs each member it looks for; the server parser accepts
 * missing sections but refuses an incomplete updater or target. Both clear the record at the start
 * and again when a later member fails, so no half-filled record comes back. The file readers load
 * the text whole and pass it to the parser of their form.
 */
#include "search/version/VersionFiles.h"

#include <fstream>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "search/codetables/CodeTableJson.h"

namespace {

// Version files are small; anything larger is not one.
constexpr size_t kMaxVersionFileBytes = 1u << 20;

// Reads through 64 bits so that an oversized number such as 3000000000 is refused instead of
// wrapping to a negative one. On failure *out keeps its value.
bool readInt32(const nlohmann::json& object, const char* member, int32_t* out) {
    int64_t v = 0;
    if (!codetable::jsonInt(object, member, &v) || v < INT32_MIN || v > INT32_MAX) return false;
    *out = static_cast<int32_t>(v);
    return true;
}

// The limit is checked after reading, and a file of exactly 1 MiB still passes. An empty file
// comes back as empty text, which the parsers then refuse as malformed.
std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    std::string body = text.str();
    if (body.size() > kMaxVersionFileBytes) return std::nullopt;
    return body;
}

// Null for an unknown name lets the caller pass over components this code does not know. The
// version name, version code and low change have no entry, so they keep their defaults in a server
// record.
int32_t* componentField(VersionInfoRecord::Components& c, const std::string& name) {
    if (name == "view") return &c.iViewDataCode;
    if (name == "mm") return &c.iMMDataCode;
    if (name == "eeye") return &c.iEyeDataCode;
    if (name == "adcode") return &c.iAdrCode;
    if (name == "poitype") return &c.iPoiType;
    if (name == "startpage") return &c.iStartLog;
    return nullptr;
}

}  // namespace

int parsePackagedVersionJson(const char* text, size_t length, VersionInfoRecord* out) {
    if (!text || !out) return -1;
    *out = VersionInfoRecord{};
    // The last argument turns exceptions off: malformed text yields a discarded value, tested on
    // the next line.
    const nlohmann::json doc = nlohmann::json::parse(text, text + length, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return -1;
    const auto ios = doc.find("IOS");
    if (ios == doc.end() || !ios->is_object()) return -1;
    std::string version;
    VersionInfoRecord::Components& c = out->stComponents;
    // The chain stops at the first missing member, when earlier fields are already written; hence
    // the second clearing below.
    if (!codetable::jsonText(*ios, "version", &version) || !readInt32(*ios, "versioncode", &c.iVersionCode) ||
        !readInt32(*ios, "lowchange", &c.iLowChange) || !readInt32(*ios, "view", &c.iViewDataCode) ||
        !readInt32(*ios, "mm", &c.iMMDataCode) || !readInt32(*ios, "eeye", &c.iEyeDataCode) ||
        !readInt32(*ios, "adcode", &c.iAdrCode) || !readInt32(*ios, "poitype", &c.iPoiType)) {
        *out = VersionInfoRecord{};
        return -1;
    }
    codeTableCopyText(c.cVersionName, sizeof c.cVersionName, version);
    return 0;
}

int parseServerVersionJson(const char* text, size_t length, VersionInfoRecord* out) {
    if (!text || !out) return -1;
    *out = VersionInfoRecord{};
    const nlohmann::json doc = nlohmann::json::parse(text, text + length, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return -1;
    if (const nlohmann::json* components = codetable::jsonArray(doc, "components")) {
        for (const nlohmann::json& item : *components) {
            std::string name;
            int32_t code = 0;
            // A bad entry is skipped without failing the answer. A component not listed stays 0,
            // and of two entries with one name the later wins: "mm" with 5 and then 7 leaves 7.
            if (!codetable::jsonText(item, "name", &name) || !readInt32(item, "code", &code)) continue;
            if (int32_t* field = componentField(out->stComponents, name)) *field = code;
        }
    }
    bool ok = true;
    // Without an updater the level stays 0, which means no update. When present it needs level,
    // description and title; the tip frequency may be absent, but not malformed.
    if (const auto updater = doc.find("updater"); updater != doc.end()) {
        VersionInfoRecord::Updater& u = out->stUpdater;
        ok = readInt32(*updater, "level", &u.iUpdatelevel) && codetable::jsonText(*updater, "description", &u.pcdesc) &&
             codetable::jsonText(*updater, "title", &u.title);
        if (ok && updater->contains("tip_frequency")) ok = readInt32(*updater, "tip_frequency", &u.iTip_frequency);
    }
    if (const auto target = doc.find("target"); ok && target != doc.end()) {
        VersionInfoRecord::Target& t = out->stTarget;
        ok = readInt32(*target, "code", &t.iCode) && codetable::jsonText(*target, "url", &t.url) &&
             codetable::jsonText(*target, "name", &t.name);
    }
    // A broken updater or target also discards the component codes read before it.
    if (!ok) {
        *out = VersionInfoRecord{};
        return -1;
    }
    return 0;
}

// When the file itself cannot be read, no parser runs and *out is left as it was.
int readPackagedVersionFile(const std::string& resourceFolder, VersionInfoRecord* out) {
    const std::optional<std::string> text = readFile(resourceFolder + kVersionFileName);
    return text ? parsePackagedVersionJson(text->data(), text->size(), out) : -1;
}

int readLocalVersionFile(const std::string& dataFolder, VersionInfoRecord* out) {
    const std::optional<std::string> text = readFile(dataFolder + kVersionFileName);
    return text ? parseServerVersionJson(text->data(), text->size(), out) : -1;
}

// A saved answer that exists but does not parse falls back to the packaged file just as a missing
// one does.
int readCurrentVersionFile(const std::string& resourceFolder, const std::string& dataFolder, VersionInfoRecord* out) {
    if (readLocalVersionFile(dataFolder, out) == 0) return 0;
    return readPackagedVersionFile(resourceFolder, out);
}
