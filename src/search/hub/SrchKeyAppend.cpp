/*
 * Ends a request text with the service-key part and signals success only by advancing the length.
 */
#include "search/hub/SrchKeyAppend.h"

#include <cstring>
#include <string>
#include <string_view>

#include "engine/net/ServiceCodes.h"

void Srch_AppendKeyVercode(char* buffer, size_t* length) {
    if (!buffer || !length || *length >= kSrchRequestSize) return;
    buffer[*length] = '\0';
    joinServerMonitiorFieldToUrl(buffer, kSrchRequestSize);
    const std::string_view text(buffer, strnlen(buffer, kSrchRequestSize));
    const std::string tail = std::string("&vercode=") + pellox::net::kServiceVercode;
    // The growth test is needed because the request text itself could already end with this tail.
    if (text.size() > *length && text.ends_with(tail))
        *length = text.size();
}
