/*
 * Reads a text of "$KEY,value" lines into one process-wide set of values and hands them out
 * through plain C getters. UPF_Config_Load() reads the whole file, undoes the scrambling if the
 * file is marked with it, checks the encoding and passes the text to parseText(), which cuts each
 * line down to an entry and has parseEntry() check and store it. Accepted values are stored at
 * once, so they stay even when the load as a whole returns -1. Nothing here locks, so loading and
 * resetting must not overlap with reads from other threads.
 */
#include "engine/config/Config.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/config/ConfigScramble.h"
#include "engine/os/UPF.h"

namespace {

// Measured on the entry after entryOf() has removed blanks, not on the raw line.
constexpr size_t kMaxEntry = 127;
constexpr size_t kMaxHost = 63;  // what the socket channel takes

// Strings start empty and ports at 0, which is what the getters give for a key that was not set.
struct ConfigManager {
    std::string resPath, resPathSlash, uiDataPath, resPath2Slash, resPath3Slash, edbPath;
    std::string serverBaseURL, rrpIP, pspIP, pppIP, registerURL, appStoreURL, userLandIP, userLandHttpsIP;
    std::string channelKey, serviceKey, appKey, caFile, oauthClientID, oauthClientSecret;
    std::string contactQQ, contactWeibo, contactWeiboId, contactWeixin, contactBusinessQQ, contactMail;
    std::string webSiteURL, appSiteURL, sinaWeiboURL, tencWeiboURL;
    int32_t rrpPort = 0, pspPort = 0, pppPort = 0;
};

ConfigManager& manager() {
    static ConfigManager* m = new ConfigManager;  // engine tasks may still read it during exit
    return *m;
}

// Cuts at every separator and drops empty pieces; a text with no separator gives none.
std::vector<std::string> splitPieces(std::string_view text, char separator) {
    std::vector<std::string> pieces;
    if (text.find(separator) == std::string_view::npos) return pieces;
    size_t start = 0;
    while (start <= text.size()) {
        // The last piece ends at the text's end, and start then moves past size() to stop the
        // loop. "a,,b" gives "a" and "b".
        size_t end = text.find(separator, start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view piece = text.substr(start, end - start);
        if (!piece.empty() && piece.back() == '\n') piece.remove_suffix(1);
        if (!piece.empty()) pieces.emplace_back(piece);
        start = end + 1;
    }
    return pieces;
}

// One row ties a key to the member that holds its value; host marks values that must pass
// isHost(). parseEntry(), isKnownKey() and UPF_Config_GetValue() all walk this table, so a new
// text key needs only a member and a row.
struct TextKey {
    const char* key;
    std::string ConfigManager::*field;
    bool host;
};
const TextKey kTextKeys[] = {
    {"$UIDATAPATH", &ConfigManager::uiDataPath, false},
    {"$SERVERBASEURL", &ConfigManager::serverBaseURL, false},
    {"$CONNECTRRPSERVERIP", &ConfigManager::rrpIP, true},
    {"$CONNECTPSPSERVERIP", &ConfigManager::pspIP, true},
    {"$CONNECTPPPSERVERIP", &ConfigManager::pppIP, true},
    {"$REGISTERURL", &ConfigManager::registerURL, false},
    {"$APPSTOREURL", &ConfigManager::appStoreURL, false},
    {"$USERLANDREGISTIP", &ConfigManager::userLandIP, false},
    {"$USERLANDREGISTHTTPSIP", &ConfigManager::userLandHttpsIP, false},
    {"$CHANNELKEY", &ConfigManager::channelKey, false},
    {"$SERVICEKEY", &ConfigManager::serviceKey, false},
    {"$APPKEY", &ConfigManager::appKey, false},
    {"$CAFILE", &ConfigManager::caFile, false},
    {"$OAUTHCLIENTID", &ConfigManager::oauthClientID, false},
    {"$OAUTHCLIENTSECRET", &ConfigManager::oauthClientSecret, false},
    {"$CONTACTQQ", &ConfigManager::contactQQ, false},
    {"$CONTACTWEIBO", &ConfigManager::contactWeibo, false},
    {"$CONTACTWEIBOID", &ConfigManager::contactWeiboId, false},
    {"$CONTACTWEIXIN", &ConfigManager::contactWeixin, false},
    {"$CONTACTBUSINESSQQ", &ConfigManager::contactBusinessQQ, false},
    {"$CONTACTMAIL", &ConfigManager::contactMail, false},
    {"$WEBSITEURL", &ConfigManager::webSiteURL, false},
    {"$APPSITEURL", &ConfigManager::appSiteURL, false},
    {"$SINAWEIBOURL", &ConfigManager::sinaWeiboURL, false},
    {"$TENCWEIBOURL", &ConfigManager::tencWeiboURL, false},
};
// Ports have a table of their own because they are stored as numbers, and UPF_Config_GetValue()
// does not look here.
struct PortKey {
    const char* key;
    int32_t ConfigManager::*field;
};
const PortKey kPortKeys[] = {
    {"$CONNECTRRPSERVERPORT", &ConfigManager::rrpPort},
    {"$CONNECTPSPSERVERPORT", &ConfigManager::pspPort},
    {"$CONNECTPPPSERVERPORT", &ConfigManager::pppPort},
};
bool isKnownKey(std::string_view key) {
    // These two are handled by name in parseEntry() and stand in neither table; a further key of
    // that sort must be added here too, or it would be logged as unknown.
    if (key == "$RESPATH" || key == "$EDBPATH") return true;
    for (const auto& k : kTextKeys)
        if (key == k.key) return true;
    for (const auto& k : kPortKeys)
        if (key == k.key) return true;
    return false;
}

// A port is a decimal number from 1 to 65535, nothing else.
bool toPort(const std::string& value, int32_t* port) {
    // At most five digits keeps strtol within range, and the digit test refuses signs and blanks.
    // "00080" passes as 80, while "65536" fails at the range check. *port is written only on
    // success.
    if (value.empty() || value.size() > 5 ||
        !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const long number = std::strtol(value.c_str(), nullptr, 10);
    if (number < 1 || number > 65535) return false;
    *port = static_cast<int32_t>(number);
    return true;
}

// A host name (letters, digits, hyphens, dot-separated labels) or a dotted IPv4 address
// with four numbers up to 255, as long as the socket channel takes it.
bool isHost(const std::string& value) {
    if (value.empty() || value.size() > kMaxHost) return false;
    bool allNumeric = true;
    int labels = 0;
    // The added dot lets a name without any dot through splitPieces(), which gives nothing for a
    // text with no separator: "localhost." yields the one label "localhost".
    for (const std::string& label : splitPieces(value + ".", '.')) {
        ++labels;
        if (label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
        for (char c : label) {
            const bool digit = c >= '0' && c <= '9';
            if (!digit && !(c >= 'a' && c <= 'z') && !(c >= 'A' && c <= 'Z') && c != '-') return false;
            allNumeric = allNumeric && digit;
        }
        // The length is tested first, so stoi never sees a number too long for an int.
        if (allNumeric && (label.size() > 3 || std::stoi(label) > 255)) return false;
    }
    // splitPieces drops empty labels: the count shows a leading, trailing or double dot.
    if (labels != static_cast<int>(std::count(value.begin(), value.end(), '.')) + 1) return false;
    return !allNumeric || labels == 4;
}

// The channel's AES-128 key: 32 hex digits, or 16 characters taken as they are.
bool isChannelKey(const std::string& value) {
    if (value.size() == 16) return true;
    return value.size() == 32 && value.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
}

// Why an entry was refused, or nullptr when it was stored or accepted.
const char* parseEntry(std::string_view entry, const std::string& givenResPath) {
    // Only the piece after the first comma is used, so "$APPKEY,a,b" stores "a". nullptr also
    // comes back for unknown keys and for text without a "$"; parseText() tells those apart and
    // logs them.
    auto pieces = splitPieces(entry, ',');
    if (pieces.empty()) return !entry.empty() && entry[0] == '$' ? "it has no comma before a value" : nullptr;
    ConfigManager& m = manager();
    constexpr const char* kNoValue = "it has no value";

    const std::string& key = pieces[0];
    const bool hasValue = pieces.size() >= 2;
    if (key == "$RESPATH") {
        if (!hasValue) return kNoValue;
        // The value written in the file must be present but is not used; the path given by the
        // caller is. With "/app" the slashed forms become "/app/".
        m.resPath = givenResPath;
        m.resPathSlash = m.resPath2Slash = m.resPath3Slash = givenResPath + "/";
        return nullptr;
    }
    if (key == "$EDBPATH") {
        if (!hasValue) return kNoValue;
        // Built from the caller's path as well: "/app/res" gives "/app/res/../Documents/EDB/".
        // UPF_Config_Load() creates these folders after parsing.
        m.edbPath = givenResPath + "/../Documents/EDB/";
        return nullptr;
    }
    for (const auto& k : kTextKeys) {
        if (key != k.key) continue;
        if (!hasValue) return kNoValue;
        if (k.host && !isHost(pieces[1])) return "its value is no host name or IPv4 address";
        // Refused here rather than at the first connection, which would fail without a word.
        if (k.field == &ConfigManager::channelKey && !isChannelKey(pieces[1]))
            return "its key is neither 32 hex digits nor 16 characters";
        // Reached only after the checks, so a refused value leaves an earlier one in place.
        m.*k.field = pieces[1];
        return nullptr;
    }
    for (const auto& k : kPortKeys) {
        if (key != k.key) continue;
        if (!hasValue) return kNoValue;
        if (!toPort(pieces[1], &(m.*k.field))) return "its port is not a number from 1 to 65535";
        return nullptr;
    }
    return nullptr;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The entry of one line: its first white-space-free run, once blanks around commas are
// gone ("$KEY, value" is "$KEY,value").
std::string entryOf(std::string_view line) {
    // Blanks next to a comma are dropped first, then the text is cut at the next blank. "$APPKEY ,
    // abc def" becomes "$APPKEY,abc def" and then "$APPKEY,abc". A carriage return counts as
    // blank, so CRLF line ends do not reach the value.
    std::string joined;
    for (size_t i = 0; i < line.size(); ++i) {
        if (isBlank(line[i])) {
            size_t next = i;
            while (next < line.size() && isBlank(line[next])) ++next;
            const bool nearComma = (!joined.empty() && joined.back() == ',') || (next < line.size() && line[next] == ',');
            if (nearComma) {
                // The loop's own increment then lands on the first character after the blanks.
                i = next - 1;
                continue;
            }
        }
        joined.push_back(line[i]);
    }
    size_t pos = 0;
    while (pos < joined.size() && isBlank(joined[pos])) ++pos;
    size_t end = pos;
    while (end < joined.size() && !isBlank(joined[end])) ++end;
    return joined.substr(pos, end - pos);
}

// Only the key is shown: the value may be a key of the channel or the services.
std::string_view keyOf(std::string_view entry) {
    // Without a comma find() gives npos, and the minimum cuts the text to 32 characters.
    // parseText() looks keys up through this function, so a key longer than 32 would be taken for
    // unknown.
    return entry.substr(0, std::min(entry.find(','), size_t{32}));
}

// Parses every line, also after a refused one; each refused line is reported with its
// number. True when every line was accepted.
bool parseText(std::string_view text, const std::string& resPath, const char* filePath) {
    bool accepted = true;
    int number = 0;
    int entries = 0;
    // Blank lines are counted too, so the reported number matches an editor's. A last line without
    // a line feed is still read, because lf then stands at the text's end.
    for (size_t pos = 0; pos < text.size();) {
        size_t lf = text.find('\n', pos);
        if (lf == std::string_view::npos) lf = text.size();
        const std::string entry = entryOf(text.substr(pos, lf - pos));
        pos = lf + 1;
        ++number;
        // The length is checked first, so an overlong entry is not parsed and stores nothing.
        const char* refused = entry.size() > kMaxEntry ? "it is longer than 127 characters" : parseEntry(entry, resPath);
        if (refused) {
            const std::string_view key = keyOf(entry);
            UPF_ConsoleLog("[Config] %s line %d (%.*s) refused: %s\n", filePath, number, static_cast<int>(key.size()),
                           key.data(), refused);
            accepted = false;
        } else if (!entry.empty() && entry[0] == '$' && !isKnownKey(keyOf(entry))) {
            // An unknown key is only logged and does not fail the load, unlike a line that does
            // not start with "$".
            const std::string_view key = keyOf(entry);
            UPF_ConsoleLog("[Config] %s line %d: unknown key %.*s ignored\n", filePath, number,
                           static_cast<int>(key.size()), key.data());
        } else if (!entry.empty() && entry[0] != '$') {
            UPF_ConsoleLog("[Config] %s line %d: not a $KEY,value entry; ignored\n", filePath, number);
            accepted = false;
        }
        // Refused and ignored lines count as well; the total only tells a file with content from
        // one of blank lines.
        if (!entry.empty()) ++entries;
    }
    if (number > 0 && entries == 0) UPF_ConsoleLog("[Config] configuration file %s holds no entry\n", filePath);
    return accepted && entries > 0;
}

// Creates every prefix of the path from the root down; a path with ":" begins with a
// drive prefix that is taken as its root.
void createFolders(const std::string& path) {
    std::string root;
    std::string_view rest = path;
    // "C:/a/b" splits into the root "C:" and the rest "/a/b", so "C:/a" and then "C:/a/b" are
    // created.
    if (size_t colon = path.find(':'); colon != std::string::npos) {
        root = path.substr(0, colon + 1);
        rest.remove_prefix(colon + 1);
    }
    auto pieces = splitPieces(rest, '/');
    // An empty path or one without a slash gives no pieces. This is what happens when no $EDBPATH
    // entry has been stored.
    if (pieces.empty()) {
        UPF_ConsoleLog("Create Config Path [%s] fail! [CE]\n", path.c_str());
        return;
    }
    std::string prefix = root;
    // Decides whether the first piece gets a slash before it: "/a/b" starts with "/a", while "a/b"
    // starts with "a" and stays relative.
    bool slash = !root.empty() || (!rest.empty() && rest[0] == '/');
    for (const auto& piece : pieces) {
        if (slash) prefix += '/';
        prefix += piece;
        slash = true;
        UPF_CreateFolder(prefix.c_str());
    }
}

}  // namespace

// Returns 0 only when the file was read in full and every entry was accepted, otherwise -1. Old
// values are not cleared first: a key missing from this file keeps what an earlier load stored,
// unless UPF_Config_Reset() ran in between.
int UPF_Config_Load(const char* filePath, const char* resPath) {
    const std::string givenResPath = resPath ? resPath : "";
    bool loaded = false;
    FILE* f = filePath ? std::fopen(filePath, "rb") : nullptr;
    if (!f) {
        UPF_ConsoleLog("[Config] cannot open configuration file %s: running without servers\n",
                       filePath ? filePath : "(none)");
    } else {
        std::string buffer;
        if (std::fseek(f, 0, SEEK_END) == 0) {
            long size = std::ftell(f);
            if (size >= 0 && std::fseek(f, 0, SEEK_SET) == 0) {
                buffer.resize(static_cast<size_t>(size));
                // Shrinks the buffer to what was really read, so a short read leaves no zero bytes
                // that would look like an early end of the text.
                buffer.resize(std::fread(buffer.data(), 1, buffer.size(), f));
            }
        }
        std::fclose(f);
        if (buffer.size() >= 2 && buffer[0] == '@' && buffer[1] == '!') {
            // After the two marker bytes, each byte is XORed with the same constant and the whole
            // run is reversed, so the last byte of the file becomes the first of the text. The
            // marker itself stays and is removed further down.
            for (size_t i = 2; i < buffer.size(); ++i) buffer[i] = static_cast<char>(buffer[i] ^ kConfigScrambleByte);
            std::reverse(buffer.begin() + 2, buffer.end());
        }
        // Recognized by a byte-order mark in either order, or by a zero second byte, as in
        // little-endian UTF-16 without a mark whose first character is ASCII. It must be tested on
        // the buffer, since the text view stops at the first zero.
        const bool utf16 = buffer.size() >= 2 && ((buffer[0] == '\xFF' && buffer[1] == '\xFE') ||
                                                  (buffer[0] == '\xFE' && buffer[1] == '\xFF') || buffer[1] == '\0');
        if (utf16)
            UPF_ConsoleLog("[Config] %s line 1: the file is UTF-16 text; it must be saved as 8-bit text\n", filePath);
        // Text ends at an embedded zero byte, as a text reader would stop there.
        std::string_view text(buffer.c_str());
        // UTF-16 text is full of zero bytes and has its own message, so it is left out here.
        const bool cutShort = !utf16 && text.size() < buffer.size();
        if (cutShort) {
            UPF_ConsoleLog("[Config] %s line %d: a zero byte ends the text; the %zu bytes after it are not read\n",
                           filePath, static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1,
                           buffer.size() - text.size());
        }
        // Removes the two marker bytes. The minimum matters for a text of just "@", where removing
        // two characters would be undefined. The byte-order mark is looked for afterwards, so it
        // is also found inside an unscrambled text.
        if (!text.empty() && text[0] == '@') text.remove_prefix(std::min<size_t>(2, text.size()));
        // Editors may begin UTF-8 text with a byte-order mark; it is no part of the first key.
        if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
        // parseText() stands first so that it runs even if the other conditions fail: what can be
        // read is still stored and its bad lines are logged.
        loaded = parseText(text, givenResPath, filePath) && !utf16 && !cutShort;
        if (text.empty() && !utf16) UPF_ConsoleLog("[Config] configuration file %s is empty\n", filePath);
    }
    // Runs after a failed load too, with whatever path is stored by then.
    createFolders(manager().edbPath);
    return loaded ? 0 : -1;
}

// The string getters return pointers into the shared values. They are not null, but storing the
// same key again or a reset may invalidate them, so a caller that keeps a value longer must copy
// it.
const char* UPF_Config_GetResPath() { return manager().resPathSlash.c_str(); }
const char* UPF_Config_GetResPath2() { return manager().resPath2Slash.c_str(); }
const char* UPF_Config_GetEDBPath() { return manager().edbPath.c_str(); }
const char* UPF_Config_GetRRPServerIP() { return manager().rrpIP.c_str(); }
const char* UPF_Config_GetPSPServerIP() { return manager().pspIP.c_str(); }
const char* UPF_Config_GetPPPServerIP() { return manager().pppIP.c_str(); }
// 0 means that no valid port has been stored, since toPort() does not accept 0.
int32_t UPF_Config_GetRRPServerPort() { return manager().rrpPort; }
int32_t UPF_Config_GetPSPServerPort() { return manager().pspPort; }
int32_t UPF_Config_GetPPPServerPort() { return manager().pppPort; }
const char* UPF_Config_GetRegisterURL() { return manager().registerURL.c_str(); }
const char* UPF_Config_GetAppStoreURL() { return manager().appStoreURL.c_str(); }
const char* UPF_Config_GetUserLandRegistIP() { return manager().userLandIP.c_str(); }
const char* UPF_Config_GetUserLandRegistHttpsIP() { return manager().userLandHttpsIP.c_str(); }
const char* UPF_Config_GetChannelKey() { return manager().channelKey.c_str(); }
const char* UPF_Config_GetServiceKey() { return manager().serviceKey.c_str(); }
const char* UPF_Config_GetOAuthClientID() { return manager().oauthClientID.c_str(); }
const char* UPF_Config_GetOAuthClientSecret() { return manager().oauthClientSecret.c_str(); }
const char* UPF_Config_GetAppKey() { return manager().appKey.c_str(); }
const char* UPF_Config_GetCAFile() { return manager().caFile.c_str(); }

// Takes the key with its "$", as in "$CONTACTQQ". A known key that was not set gives an empty
// string; null means no such text key, which includes the ports, $RESPATH and $EDBPATH.
const char* UPF_Config_GetValue(const char* key) {
    if (!key) return nullptr;
    for (const auto& k : kTextKeys)
        if (std::string_view(key) == k.key) return (manager().*k.field).c_str();
    return nullptr;
}

// Puts every string back to empty and every port to 0; pointers obtained from the getters before
// this must not be used afterwards.
void UPF_Config_Reset() { manager() = ConfigManager{}; }
