// Fuzzes the parsers of the place searches' replies: the name search's list (degrees, city
// suggestions), the around search's list (map units), and the one place of the pick-up
// and long-press lookups.
#include <cstdint>
#include <cstdlib>

#include "search/hub/SrchReply.h"
#include "search/hub/SrchTypes.h"

namespace {

void checkList(int32_t code, const SrchPlaceReply& out) {
    switch (code) {
        case kSrchNewList:
            if (out.places.empty() || out.total < 1 || out.total > kSrchMaxTotal) std::abort();
            break;
        case kSrchSuggestions:
            if (out.suggestions.empty()) std::abort();
            break;
        case kSrchNothingFound:
        case kSrchUnexpected:
        case kSrchUnreadable:
            break;
        default:
            std::abort();
    }
    for (const SearchRslt& r : out.places)
        if (r.poiName.size() > kSrchListNameBytes || r.distPlayDir < 0 || r.distPlayDir > 7) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* text = reinterpret_cast<const char*>(data);
    const SrchLocation centre{1072000000, 367777468};
    for (bool name : {true, false}) {
        SrchPlaceReply out;
        checkList(Srch_ParsePlaceList(text, size, name, name, centre, &out), out);
    }
    const SrchPointReply point = Srch_ParsePointReply(text, size);
    if (point.poiName && point.poiName->size() > kSrchPointNameBytes) std::abort();
    if (point.kind != SrchPointReply::kFound && (point.poiName || point.address)) std::abort();
    return 0;
}
