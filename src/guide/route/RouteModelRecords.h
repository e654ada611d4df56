// The smaller records of the drive route model and of the parse of a reply: route links,
// simplified shapes, the text table and the reply header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/geo/GeoLocation.h"
#include "engine/geo/GeoRect.h"
#include "engine/geo/NoteInfo.h"

// Road construction kinds of a link (routeLinkInfo::getRoadConstruct).
inline constexpr int kRoadConstructNone = 0;
inline constexpr int kRoadConstructBridge = 1;
inline constexpr int kRoadConstructTunnel = 2;
inline constexpr int kRoadConstructOther = 3;

// Bits of the 16-bit road attribute word: the road type in the top five bits, the
// construction kind in three bits.
inline constexpr uint16_t kRoadAttrConstructOther = 0x40;
inline constexpr uint16_t kRoadAttrConstructBridge = 0x20;
inline constexpr uint16_t kRoadAttrConstructTunnel = 0x10;
inline constexpr int kRoadAttrTypeShift = 11;

// One route link; link i ends at guide point i. The index and node fields are 32-bit so
// that routes of more than 65535 links or shape nodes keep counting.
struct routeLinkInfo {
    uint32_t usIndex = 0;
    uint16_t usRoadAttr = 0;        // the road attribute word of the link's guide point, 0 without one
    uint32_t usNodeStartIndex = 0;  // running index of the first node over the whole shape
    uint32_t usNodeCnt = 0;
    uint32_t ulLength = 0;
    uint32_t ulToRouteStartDist = 0;  // to the end of the link
    uint32_t ulToRouteStartTime = 0;
    GeoLocation stStartPos;
    uint32_t ulRoadKind = 0;

    int getRoadKind() const { return static_cast<int>(ulRoadKind & 0xFF); }
    int getRoadType() const { return usRoadAttr >> kRoadAttrTypeShift; }
    int getRoadConstruct() const {
        if (usRoadAttr & kRoadAttrConstructOther) return kRoadConstructOther;
        if (usRoadAttr & kRoadAttrConstructBridge) return kRoadConstructBridge;
        if (usRoadAttr & kRoadAttrConstructTunnel) return kRoadConstructTunnel;
        return kRoadConstructNone;
    }
};

// One simplified shape of the whole route.
struct allRouteNodeInfo {
    uint32_t ulScale = 0;  // the map scale from which the list is meant
    GeoRect routeRange;    // not filled from the reply
    std::vector<NoteInfo> arPosList;
};

// The text table of a reply.
struct LetterData {
    int32_t iCnt = 0;
    std::vector<std::string> arRecord;

    // A reference is one byte in a table of at most 256 texts, two bytes in a larger one.
    bool wideReferences() const { return iCnt > 256; }
    // The text of a reference; null for 255, 0xFFFF and any reference past the table.
    const std::string* text(uint32_t reference) const {
        if (reference == 0xFF || reference == 0xFFFF || reference >= arRecord.size()) return nullptr;
        return &arRecord[reference];
    }
};

// The reply header.
struct CalcResultHeaderInfo {
    int32_t iHeaderLen = 0;
    uint32_t ulMidSize = 0;
    uint32_t ulAllSize = 0;
    uint32_t ulLetterDataSize = 0;
    uint32_t ulAllRouteDataSize = 0;
    uint32_t ulBasicGuideDataSize = 0;
    uint32_t ulExtendGuideDataSize = 0;
};
