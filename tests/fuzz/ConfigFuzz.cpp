// Fuzzes the configuration file: plain and scrambled text, every line read, refused lines
// reported; what is kept must be what the engine can use.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "FuzzFiles.h"
#include "engine/config/Config.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzfiles::quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    UPF_Config_Reset();
    const std::string path = fuzzfiles::write("PelloxConfig", data, size);
    const std::string res = (fuzzfiles::folder() / "res").string();
    UPF_Config_Load(path.c_str(), res.c_str());
    for (int32_t port : {UPF_Config_GetRRPServerPort(), UPF_Config_GetPSPServerPort(), UPF_Config_GetPPPServerPort()}) {
        if (port < 0 || port > 65535) std::abort();
    }
    for (const char* host : {UPF_Config_GetRRPServerIP(), UPF_Config_GetPSPServerIP(), UPF_Config_GetPPPServerIP()}) {
        if (std::strlen(host) > 63 || std::strpbrk(host, " \t\r\n,/:")) std::abort();
    }
    // A channel key kept is one the channel can use.
    const std::string key = UPF_Config_GetChannelKey();
    if (!key.empty() && key.size() != 16 &&
        !(key.size() == 32 && key.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos))
        std::abort();
    const std::string edb = UPF_Config_GetEDBPath();
    if (!edb.empty() && edb != res + "/../Documents/EDB/") std::abort();
    return 0;
}
