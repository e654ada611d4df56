/*
 * Maps pushed service codes to engine events and appends the closing fields to a request text held
 * in a fixed buffer. Both join functions go through appendField(), which adds a field whole or not
 * at all.
 */
#include "engine/net/ServiceCodes.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/config/Config.h"
#include "engine/net/URLEnCode.h"

namespace pellox::net {

uint16_t pushEventForCode(long code) {
    switch (code) {
        case 10100001:
            return kPushEventMessage;
        case 10070002:
            return kPushEventFeedback;
        default:
            return 0;
    }
}

}  // namespace pellox::net

namespace {

// Appends name=value when the whole text still fits the buffer.
bool appendField(char* url, size_t size, const char* name, const std::string& value) {
    size_t used = strnlen(url, size);
    size_t add = 1 + strlen(name) + 1 + value.size();  // "&" name "=" value
    // The last 1 is the terminator: "&vercode=98" has 11 characters, so in a 512-byte buffer it
    // fits after at most 500.
    if (used >= size || used + add + 1 > size) return false;
    snprintf(url + used, size - used, "&%s=%s", name, value.c_str());
    return true;
}

}  // namespace

void joinServerMonitiorFieldToUrl(char* url, size_t size) {
    if (!url) return;
    const char* key = UPF_Config_GetServiceKey();
    // A null key still adds an empty "&key=", and the version after it.
    if (appendField(url, size, "key", URLEnCode::url_encode_chars(key ? key : ""))) {
        appendField(url, size, "vercode", pellox::net::kServiceVercode);
    }
}

void joinServerVercodeToUrl(char* url, size_t size) {
    if (url) appendField(url, size, "vercode", pellox::net::kServiceVercode);
}
