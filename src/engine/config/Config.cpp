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

constexpr size_t kMaxEntry = 127;

struct ConfigManager {
    std::string resPath, resPathSlash, uiDataPath, resPath2Slash, resPath3Slash, edbPath;
    std::string serverBaseURL, rrpIP, pspIP, pppIP, registerURL, appStoreURL, userLandIP, userLandHttpsIP;
    std::string channelKey, serviceKey, appKey, caFile;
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
        size_t end = text.find(separator, start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view piece = text.substr(start, end - start);
        if (!piece.empty() && piece.back() == '\n') piece.remove_suffix(1);
        if (!piece.empty()) pieces.emplace_back(piece);
        start = end + 1;
    }
    return pieces;
}

int32_t toPort(const std::string& value) { return static_cast<int32_t>(std::atoi(value.c_str())); }

// 0 rejected, 1 stored or accepted.
int parseEntry(std::string_view entry, const std::string& givenResPath) {
    auto pieces = splitPieces(entry, ',');
    if (pieces.empty()) return 1;
    ConfigManager& m = manager();
    struct TextKey {
        const char* key;
        std::string ConfigManager::*field;
    };
    static const TextKey textKeys[] = {
        {"$UIDATAPATH", &ConfigManager::uiDataPath},
        {"$SERVERBASEURL", &ConfigManager::serverBaseURL},
        {"$CONNECTRRPSERVERIP", &ConfigManager::rrpIP},
        {"$CONNECTPSPSERVERIP", &ConfigManager::pspIP},
        {"$CONNECTPPPSERVERIP", &ConfigManager::pppIP},
        {"$REGISTERURL", &ConfigManager::registerURL},
        {"$APPSTOREURL", &ConfigManager::appStoreURL},
        {"$USERLANDREGISTIP", &ConfigManager::userLandIP},
        {"$USERLANDREGISTHTTPSIP", &ConfigManager::userLandHttpsIP},
        {"$CHANNELKEY", &ConfigManager::channelKey},
        {"$SERVICEKEY", &ConfigManager::serviceKey},
        {"$APPKEY", &ConfigManager::appKey},
        {"$CAFILE", &ConfigManager::caFile},
    };
    struct PortKey {
        const char* key;
        int32_t ConfigManager::*field;
    };
    static const PortKey portKeys[] = {
        {"$CONNECTRRPSERVERPORT", &ConfigManager::rrpPort},
        {"$CONNECTPSPSERVERPORT", &ConfigManager::pspPort},
        {"$CONNECTPPPSERVERPORT", &ConfigManager::pppPort},
    };

    const std::string& key = pieces[0];
    const bool hasValue = pieces.size() >= 2;
    if (key == "$RESPATH") {
        if (!hasValue) return 0;
        m.resPath = givenResPath;
        m.resPathSlash = m.resPath2Slash = m.resPath3Slash = givenResPath + "/";
        return 1;
    }
    if (key == "$EDBPATH") {
        if (!hasValue) return 0;
        m.edbPath = givenResPath + "/../Documents/EDB/";
        return 1;
    }
    for (const auto& k : textKeys) {
        if (key != k.key) continue;
        if (!hasValue) return 0;
        m.*k.field = pieces[1];
        return 1;
    }
    for (const auto& k : portKeys) {
        if (key != k.key) continue;
        if (!hasValue) return 0;
        m.*k.field = toPort(pieces[1]);
        return 1;
    }
    return 1;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The first white-space-free run at or after pos.
std::string_view entryAt(std::string_view text, size_t pos) {
    while (pos < text.size() && isBlank(text[pos])) ++pos;
    size_t end = pos;
    while (end < text.size() && !isBlank(text[end])) ++end;
    return text.substr(pos, end - pos);
}

// An entry longer than the configuration allows is refused whole, never cut short.
int parseChecked(std::string_view entry, const std::string& resPath) {
    if (entry.size() > kMaxEntry) {
        // Only the key is shown: the value may be a key of the channel or the services.
        std::string_view key = entry.substr(0, std::min(entry.find(','), size_t{32}));
        UPF_ConsoleLog("[Config] entry of %.*s longer than %zu characters refused\n", static_cast<int>(key.size()),
                       key.data(), kMaxEntry);
        return 0;
    }
    return parseEntry(entry, resPath);
}

int parseText(std::string_view text, const std::string& resPath) {
    int result = 0;
    size_t pos = 0;
    for (;;) {
        std::string_view entry = entryAt(text, pos);
        int first = parseChecked(entry, resPath);
        (void)first;  // counts only when a line feed follows
        size_t lf = text.find('\n', pos);
        if (lf == std::string_view::npos) break;
        while (!entry.empty() && (entry.back() == '\r' || entry.back() == '\n')) entry.remove_suffix(1);
        result = parseChecked(entry, resPath);
        pos = lf + 1;
        if (result == 0 && entry.size() <= kMaxEntry) break;
    }
    return result;
}

// Creates every prefix of the path from the root down; a path with ":" begins with a
// drive prefix that is taken as its root.
void createFolders(const std::string& path) {
    std::string root;
    std::string_view rest = path;
    if (size_t colon = path.find(':'); colon != std::string::npos) {
        root = path.substr(0, colon + 1);
        rest.remove_prefix(colon + 1);
    }
    auto pieces = splitPieces(rest, '/');
    if (pieces.empty()) {
        UPF_ConsoleLog("Create Config Path [%s] fail! [CE]\n", path.c_str());
        return;
    }
    std::string prefix = root;
    bool slash = !root.empty() || (!rest.empty() && rest[0] == '/');
    for (const auto& piece : pieces) {
        if (slash) prefix += '/';
        prefix += piece;
        slash = true;
        UPF_CreateFolder(prefix.c_str());
    }
}

}  // namespace

int UPF_Config_Load(const char* filePath, const char* resPath) {
    const std::string givenResPath = resPath ? resPath : "";
    int result = 0;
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
                buffer.resize(std::fread(buffer.data(), 1, buffer.size(), f));
            }
        }
        std::fclose(f);
        if (buffer.size() >= 2 && buffer[0] == '@' && buffer[1] == '!') {
            for (size_t i = 2; i < buffer.size(); ++i) buffer[i] = static_cast<char>(buffer[i] ^ kConfigScrambleByte);
            std::reverse(buffer.begin() + 2, buffer.end());
        }
        // Text ends at an embedded zero byte, as a text reader would stop there.
        std::string_view text(buffer.c_str());
        if (!text.empty() && text[0] == '@') text.remove_prefix(std::min<size_t>(2, text.size()));
        result = parseText(text, givenResPath);
    }
    createFolders(manager().edbPath);
    return result == 1 ? 0 : -1;
}

const char* UPF_Config_GetResPath() { return manager().resPathSlash.c_str(); }
const char* UPF_Config_GetResPath2() { return manager().resPath2Slash.c_str(); }
const char* UPF_Config_GetEDBPath() { return manager().edbPath.c_str(); }
const char* UPF_Config_GetRRPServerIP() { return manager().rrpIP.c_str(); }
const char* UPF_Config_GetPSPServerIP() { return manager().pspIP.c_str(); }
const char* UPF_Config_GetPPPServerIP() { return manager().pppIP.c_str(); }
int32_t UPF_Config_GetRRPServerPort() { return manager().rrpPort; }
int32_t UPF_Config_GetPSPServerPort() { return manager().pspPort; }
int32_t UPF_Config_GetPPPServerPort() { return manager().pppPort; }
const char* UPF_Config_GetRegisterURL() { return manager().registerURL.c_str(); }
const char* UPF_Config_GetAppStoreURL() { return manager().appStoreURL.c_str(); }
const char* UPF_Config_GetUserLandRegistIP() { return manager().userLandIP.c_str(); }
const char* UPF_Config_GetUserLandRegistHttpsIP() { return manager().userLandHttpsIP.c_str(); }
const char* UPF_Config_GetChannelKey() { return manager().channelKey.c_str(); }
const char* UPF_Config_GetServiceKey() { return manager().serviceKey.c_str(); }
const char* UPF_Config_GetAppKey() { return manager().appKey.c_str(); }
const char* UPF_Config_GetCAFile() { return manager().caFile.c_str(); }

void UPF_Config_Reset() { manager() = ConfigManager{}; }
