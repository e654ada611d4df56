// The readers of the drive route reply's elements.
#include <cstdint>
#include <string>

#include "guide/parse/DriveParse.h"
#include "guide/parse/ParsedGuidePoint.h"
#include "guide/parse/ReplyCursor.h"
#include "guide/parse/ReplyGeo.h"
#include "guide/prompt/DistanceText.h"
#include "guide/records/RouteCalcInfoStruct.h"
#include "guide/route/RouteCalcResultInfo.h"

namespace {

using replygeo::fitsInt32;
using replygeo::offsetBy;
using replygeo::readLocation;

// Shape offsets of enlarged junction maps count 32 coordinate units, their half sizes 16.
constexpr int32_t kBroadenOffsetUnit = 32;
constexpr int32_t kBroadenHalfSizeUnit = 16;
// Reply distances marked "x 5" count 5-metre units.
constexpr uint32_t kDistanceUnit = 5;
// Two u16 distances, a u8 type and a location.
constexpr size_t kWarnIconRecordSize = 13;

// The text table decides whether references take one byte or two, so texts must be filled before
// any element with references is read. A wrong width would shift everything behind it.
uint32_t readReference(ReplyCursor& cursor, const LetterData& texts) {
    return texts.wideReferences() ? cursor.u16() : cursor.u8();
}

// The text of one reference; empty for "no text".
std::string readText(ReplyCursor& cursor, const LetterData& texts) {
    const std::string* text = texts.text(readReference(cursor, texts));
    return text ? *text : std::string();
}

// count references whose texts, joined in order, make one text.
std::string readJoinedText(ReplyCursor& cursor, const LetterData& texts, uint32_t count) {
    std::string joined;
    // A failed read ends the loop with the text joined so far; callers notice it through
    // cursor.ok() at their end.
    for (uint32_t i = 0; i < count && cursor.ok(); ++i) {
        if (const std::string* text = texts.text(readReference(cursor, texts))) joined += *text;
    }
    return joined;
}

}  // namespace

bool DriveParse::ParseRequestReturnCode_returnCode(ReplyCursor& cursor, int16_t* returnCode) {
    *returnCode = cursor.i16();
    return cursor.ok();
}

// Reads 25 bytes: six u32 sizes and one u8. Together with the two bytes of the return code, which
// must have been read from the same cursor before, they make up kHeaderSize. The values are taken
// as they come; headerIsSound relates them to each other afterwards.
bool DriveParse::ParseRouteHeaderInfo_resultHeaderInfo(ReplyCursor& cursor, CalcResultHeaderInfo& header) {
    header.ulMidSize = cursor.u32();
    header.ulAllSize = cursor.u32();
    header.iHeaderLen = cursor.u8();
    header.ulLetterDataSize = cursor.u32();
    header.ulAllRouteDataSize = cursor.u32();
    header.ulBasicGuideDataSize = cursor.u32();
    header.ulExtendGuideDataSize = cursor.u32();
    return cursor.ok();
}

bool DriveParse::ParseTextDataInfo_textInfo(ReplyCursor& cursor, LetterData& texts) {
    const uint16_t count = cursor.u16();
    texts.arRecord.clear();
    // Each text takes at least its length byte, so a count above the bytes left cannot be met.
    // Nothing is reserved for it, and the loop stops when the data runs out.
    texts.arRecord.reserve(count <= cursor.remaining() ? count : 0);
    for (uint32_t i = 0; i < count && cursor.ok(); ++i) {
        const uint8_t length = cursor.u8();
        const uint8_t* bytes = cursor.bytes(length);
        if (bytes) texts.arRecord.emplace_back(reinterpret_cast<const char*>(bytes), length);
    }
    // The number of texts really stored, which is below the announced count if the data ran out.
    texts.iCnt = static_cast<int32_t>(texts.arRecord.size());
    return cursor.ok();
}

bool DriveParse::ParseAllRouteInfo_routeCalcInfo_allrouteInfo_simpleNodeInfoArray_textData(
    ReplyCursor& cursor, RouteCalcInfo& request, allRouteInfo& summary,
    std::vector<allRouteNodeInfo>& simpleLists, const LetterData& texts) {
    // The reference must still be read, or the destination's would be taken from the wrong place.
    readReference(cursor, texts);  // not used
    std::string destination = readText(cursor, texts);
    // The text is read whatever the flag says, to move the cursor past it; only a flag of 0 lets
    // it replace the name in the request.
    if (request.cRequireNameFlag == 0) request.DestPtName = std::move(destination);
    summary.acStartGuideVoice = readText(cursor, texts);
    summary.acDestGuideVoice = readText(cursor, texts);
    summary.iArriveDist = cursor.u16();
    summary.ulTotalLen = cursor.u32();
    summary.ulCostTime = cursor.u32();
    summary.stRouteRange.LocationA = readLocation(cursor);
    summary.stRouteRange.LocationB = readLocation(cursor);
    const uint8_t listCount = cursor.u8();
    // A count of zero leaves the summary's field at its earlier value.
    if (listCount != 0) summary.ulSimpleNodeListCnt = listCount;
    for (uint32_t i = 0; i < listCount && cursor.ok(); ++i) {
        // The list is added before it is read, so a failure leaves an incomplete one behind;
        // parseFirstPart then drops the whole route.
        if (!ParseSimplePosInfo_simpleNodeInfo(cursor, simpleLists.emplace_back())) return false;
    }
    // Keeps the reference number itself, not the text it stands for.
    summary.iSummaryIndex = static_cast<int32_t>(readReference(cursor, texts));
    cursor.skip(2);
    return cursor.ok();
}

// Reads a start node and a chain of offsets, each counted from the node before it. The stored list
// can be shorter than deltas + 1, since repeated positions are left out.
bool DriveParse::ParseSimplePosInfo_simpleNodeInfo(ReplyCursor& cursor, allRouteNodeInfo& list) {
    list.ulScale = cursor.u32();
    const uint16_t precision = cursor.u16();
    GeoLocation node = readLocation(cursor);
    // The start node stands in front of this count in the reply, so it has to be read before a
    // negative count can show that the list is empty.
    const int32_t deltas = cursor.i32();
    if (!cursor.ok()) return false;
    // Stored ahead of the loop, which compares with back() and so needs a list that is not empty.
    list.arPosList.push_back(NoteInfo{node});
    if (deltas < 0) {
        // A list with a negative count holds no node.
        list.arPosList.clear();
        return true;
    }
    // Each offset pair takes 4 bytes, so 1000 deltas need 4000. Testing this before the reserve
    // keeps a false count from claiming a lot of memory, and the 64-bit product cannot overflow.
    if (!cursor.need(static_cast<uint64_t>(deltas) * 4)) return false;
    list.arPosList.reserve(static_cast<size_t>(deltas) + 1);
    for (int32_t j = 0; j < deltas; ++j) {
        const int16_t dLon = cursor.i16();
        const int16_t dLat = cursor.i16();
        // node is both base and target, so the offsets add up along the list; a failing step
        // rejects the whole list.
        if (!offsetBy(node, precision, dLon, dLat, &node)) return false;
        // A node equal to the one before it is not stored again (a zero precision makes
        // every offset zero, whatever the deltas).
        if (!(node == list.arPosList.back().notePos)) list.arPosList.push_back(NoteInfo{node});
    }
    return cursor.ok();
}

// Reads the 6 bytes of kGuideHeadSize. The count's range is tested by parseFirstPart, and the
// precision is kept in the result because parseRest may need it in a later call.
bool DriveParse::ParseGuideInfoCnt_routeCalcResultInfo(ReplyCursor& cursor, RouteCalcResultInfo& result) {
    result.iGuidePosCnt = cursor.i32();
    result.usDifNodePrecison = cursor.u16();
    return cursor.ok();
}

// Reads one record, whose parts stand in a fixed order; the mark bits tell which of them are
// there. Each part has to be read to its end, since the next begins right behind it. Nothing is
// added to the model here, so the caller can still drop the point.
bool DriveParse::ParseGuidePosInfo_driveRoute_textInfo_difNodePrecision(ReplyCursor& cursor,
                                                                        ParsedGuidePoint& point,
                                                                        const LetterData& texts,
                                                                        uint16_t precision) {
    cursor.skip(2);
    const uint16_t presence = cursor.u16();
    if (!cursor.ok()) return false;
    point.present = presence != 0;
    // Two skipped bytes and a zero presence word are the whole of an empty record, the 4 bytes of
    // kEmptyGuideRecordSize. It counts as read without error.
    if (!point.present) return true;

    routeGuideInfo& guide = point.guide;
    guide.usMark = cursor.u8();
    guide.ulRoadLen = cursor.u32();
    guide.ulTime = cursor.u16();
    guide.ulRoadKind = cursor.u8();
    if (!ParseNodeList_NodeList_routeLinkInfo_guidePosInfo_difNodePrecision(cursor, point.nodes, point.link,
                                                                            guide, precision)) {
        return false;
    }
    if (guide.usMark & kGuideMarkVoice) {
        // emplace makes the part exist even if its own count turns out to be zero; AddGuidePoint
        // then stores an empty list and gives it an index.
        if (!ParseVoiceGuidePosList_voiceGuidePosInfo_textInfo(cursor, point.voices.emplace(), texts))
            return false;
    }
    if (guide.usMark & kGuideMarkDetail) {
        // The road length was read further up in this record and goes into the step's text here.
        if (!ParseRouteDetail_routeDetailInfo_textInfo(cursor, point.detail.emplace(), texts,
                                                       guide.ulRoadLen)) {
            return false;
        }
    }
    if (guide.usMark & kGuideMarkBroadenMap) {
        if (!ParseBroadenMap_BroadenMapInfo_BroadenMapLinkInfoList(cursor, point.broadenMap.emplace(),
                                                                   point.broadenMapLinks)) {
            return false;
        }
    }
    if (guide.usMark & kGuideMarkSimpleGuide) {
        if (!ParseSimpleGuideInfo_simpleGuideInfoLis_outCnt_textInfo(cursor, point.simpleGuide.emplace(),
                                                                     texts)) {
            return false;
        }
    }
    if (guide.usMark & kGuideMarkRoadName) {
        if (!ParseRoadAttrInfo_roadAttrInfo_routeGuideInfo_textInfo(cursor, point.roadNames.emplace(), guide,
                                                                    texts)) {
            return false;
        }
    }
    // The mark byte also holds how many related points follow, one offset byte for each. If the
    // data ends within them, the warning icon reader below reports it through the same cursor.
    const int related = guide.usMark & kGuideMarkRelevanceMask;
    for (int i = 0; i < related; ++i) point.relatedOffsets.push_back(cursor.u8());
    // Warning icons have no mark bit: their count byte is read for every record that is not empty.
    return ParseWarnIconInfo_routeGuideInfo_warnIconInfoList(cursor, point.warnIcons);
}

// Reads the link's shape as a start node and chained offsets. Unlike in the simple lists, a
// repeated position is kept, so nodes always holds further + 1 entries on success. With further =
// 3 there are 4 nodes, stStartPos is the first and stPos the fourth.
bool DriveParse::ParseNodeList_NodeList_routeLinkInfo_guidePosInfo_difNodePrecision(
    ReplyCursor& cursor, std::vector<NoteInfo>& nodes, routeLinkInfo& link, routeGuideInfo& guide,
    uint16_t precision) {
    GeoLocation node = readLocation(cursor);
    const uint16_t further = cursor.u16();
    // Tested for all offsets at once, ahead of the reserve, so the loop needs no check of its own
    // for the end of the data.
    if (!cursor.need(size_t{further} * 4)) return false;
    nodes.reserve(size_t{further} + 1);
    nodes.push_back(NoteInfo{node});
    for (uint32_t j = 0; j < further; ++j) {
        const int16_t dLon = cursor.i16();
        const int16_t dLat = cursor.i16();
        if (!offsetBy(node, precision, dLon, dLat, &node)) return false;
        nodes.push_back(NoteInfo{node});
    }
    link.stStartPos = nodes.front().notePos;
    link.usNodeCnt = static_cast<uint32_t>(nodes.size());
    // Without further nodes the guide point keeps the position it was made with.
    if (further >= 1) guide.stPos = node;
    return cursor.ok();
}

bool DriveParse::ParseVoiceGuidePosList_voiceGuidePosInfo_textInfo(ReplyCursor& cursor,
                                                                   std::vector<voiceInfo>& prompts,
                                                                   const LetterData& texts) {
    const uint8_t count = cursor.u8();
    for (uint32_t i = 0; i < count && cursor.ok(); ++i) {
        voiceInfo& prompt = prompts.emplace_back();
        prompt.iType = cursor.u8();
        // A stored 60 means 300 metres.
        prompt.ulGuideDist = cursor.u16() * kDistanceUnit;
        prompt.iForward = cursor.u8();
        // The type decides the layout: camera prompts carry 4 more bytes here, and reading them
        // for another type would shift the rest of the record.
        if (IsCameraVoiceType(prompt.iType)) {
            prompt.ulWarnIconToGuidePosDist = cursor.u16() * kDistanceUnit;
            prompt.usWarnCancelDist = static_cast<uint16_t>(cursor.u8() * kDistanceUnit);
            prompt.usLimitSpeed = cursor.u8();
        }
        // Only the low five bits are the count, so at most 31 references follow; a byte of 0x23
        // gives 3.
        const uint32_t references = cursor.u8() & 0x1F;
        prompt.acVoiceStr = readJoinedText(cursor, texts, references);
    }
    return cursor.ok();
}

bool DriveParse::ParseRouteDetail_routeDetailInfo_textInfo(ReplyCursor& cursor, DriveRouteDetailInfo& step,
                                                           const LetterData& texts, uint32_t roadLength) {
    // The count comes first, but the references themselves follow only after the two marks and the
    // reserved word, so it is held until then.
    const uint32_t references = cursor.u8() & 0x1F;
    step.iHeaderMark = cursor.u8();
    step.iEndMark = cursor.u8();
    step.usReserved = cursor.u16();
    const std::string text = readJoinedText(cursor, texts, references);
    // The limit covers the text after the distance has been filled in, terminator included.
    step.acDetailStr = FillDistanceMark(kDistanceFormatMetric, text, roadLength, kDetailTextBuffer);
    return cursor.ok();
}

bool DriveParse::ParseBroadenMap_BroadenMapInfo_BroadenMapLinkInfoList(
    ReplyCursor& cursor, BroadenMapGuideInfo& map, std::vector<broadenMapLinkInfo>& links) {
    const uint16_t size = cursor.u16();
    // The size includes its own two bytes, so 40 leaves 38 for the record. A size of 0 or 1 would
    // make size - 2u wrap to a huge number.
    if (!cursor.ok() || size < 2) {
        cursor.fail();
        return false;
    }
    // The record's own size bounds what is read of it; bytes it holds beyond are skipped.
    ReplyCursor record = cursor.sub(size - 2u);
    map.iType = record.u8();
    map.ulGuideDist = record.u16() * kDistanceUnit;
    // This distance is signed. The unit is cast to a signed type so that -3 gives -15 and not a
    // large unsigned value.
    map.iCancelDist = record.i16() * static_cast<int32_t>(kDistanceUnit);
    map.stPos = readLocation(record);
    // Worked out in 64 bits, because a half size of up to 65535 * 16 = 1048560 added to a
    // coordinate near the 32-bit limit would overflow. The edges are narrowed only after fitsInt32
    // has accepted all four.
    const int64_t halfWidth = int64_t{record.u16()} * kBroadenHalfSizeUnit;
    const int64_t halfHeight = int64_t{record.u16()} * kBroadenHalfSizeUnit;
    const int64_t left = map.stPos.longitude - halfWidth, right = map.stPos.longitude + halfWidth;
    const int64_t bottom = map.stPos.latitude - halfHeight, top = map.stPos.latitude + halfHeight;
    if (!fitsInt32(left) || !fitsInt32(right) || !fitsInt32(bottom) || !fitsInt32(top)) return false;
    // LocationA is the corner with the smaller longitude and latitude, LocationB the one with the
    // larger.
    map.stRARange.LocationA = GeoLocation(static_cast<int32_t>(left), static_cast<int32_t>(bottom));
    map.stRARange.LocationB = GeoLocation(static_cast<int32_t>(right), static_cast<int32_t>(top));
    map.iLinkCnt = record.u8();
    for (int32_t l = 0; l < map.iLinkCnt && record.ok(); ++l) {
        broadenMapLinkInfo& link = links.emplace_back();
        link.iNodeCnt = record.u16();
        if (!record.need(size_t(link.iNodeCnt) * 4)) break;
        link.routeNodeList.reserve(static_cast<size_t>(link.iNodeCnt));
        for (int32_t n = 0; n < link.iNodeCnt; ++n) {
            const int16_t dLon = record.i16();
            const int16_t dLat = record.i16();
            GeoLocation node;
            // Junction offsets all count from map.stPos and are not chained like the route's
            // shape: longitude deltas of 3 and 5 lie 96 and 160 units from it.
            if (!offsetBy(map.stPos, kBroadenOffsetUnit, dLon, dLat, &node)) return false;
            link.routeNodeList.push_back(NoteInfo{node});
        }
    }
    // The exit count, the sequence and the positions are in the record only if the type has this
    // bit.
    if (map.iType & BroadenMapGuideInfo::kHasExits) {
        map.iExitCnt = record.u8();
        map.iExitSequence = record.u8();
        if (!record.need(size_t(map.iExitCnt) * 4)) return false;
        for (int32_t e = 0; e < map.iExitCnt; ++e) {
            const int16_t dLon = record.i16();
            const int16_t dLat = record.i16();
            GeoLocation exit;
            if (!offsetBy(map.stPos, kBroadenOffsetUnit, dLon, dLat, &exit)) return false;
            map.stPosList.push_back(exit);
        }
    }
    // record tells whether the contents fitted the announced size, cursor whether that size fitted
    // the reply.
    return record.ok() && cursor.ok();
}

bool DriveParse::ParseSimpleGuideInfo_simpleGuideInfoLis_outCnt_textInfo(ReplyCursor& cursor,
                                                                         SimpleGuideInfo& panel,
                                                                         const LetterData& texts) {
    const uint8_t count = cursor.u8();
    for (uint32_t i = 0; i < count && cursor.ok(); ++i) {
        SimpleGuideBaseInfo& entry = panel.arSimpleGuideBaseInfoList.emplace_back();
        entry.ulGuideDist = cursor.u16() * kDistanceUnit;
        entry.iCancelDist = static_cast<int32_t>(cursor.u16() * kDistanceUnit);
        entry.iType = cursor.u8();
        // The whole byte is the count here, up to 255 references, in contrast to the five bits
        // used for prompts and steps.
        const uint32_t references = cursor.u8();
        entry.acVoiceStr = readJoinedText(cursor, texts, references);
    }
    return cursor.ok();
}

bool DriveParse::ParseRoadAttrInfo_roadAttrInfo_routeGuideInfo_textInfo(ReplyCursor& cursor,
                                                                        RouteRoadInfo& names,
                                                                        routeGuideInfo& guide,
                                                                        const LetterData& texts) {
    names.acCurRoadName = readText(cursor, texts);
    names.acNextRoadName = readText(cursor, texts);
    // Kept in the guide because the link is not at hand here; AddGuidePoint copies it to the
    // link's usRoadAttr.
    guide.usReserved = cursor.u16();
    return cursor.ok();
}

bool DriveParse::ParseWarnIconInfo_routeGuideInfo_warnIconInfoList(ReplyCursor& cursor,
                                                                   std::vector<WarnIconGuideInfo>& icons) {
    const uint8_t count = cursor.u8();
    // Three icons need 39 bytes. With all of them known to be there, the loop runs without further
    // checks.
    if (!cursor.need(size_t{count} * kWarnIconRecordSize)) return false;
    for (uint32_t i = 0; i < count; ++i) {
        WarnIconGuideInfo& icon = icons.emplace_back();
        icon.iGuideDist = static_cast<int32_t>(cursor.u16() * kDistanceUnit);
        icon.iCancelDist = static_cast<int32_t>(cursor.u16() * kDistanceUnit);
        icon.usType = cursor.u8();
        icon.stPos = readLocation(cursor);
    }
    return cursor.ok();
}

void DriveParse::ChangRouteCalcInfoFrom_Class_To_Struct_structData(const RouteCalcInfo& info,
                                                                   RouteCalcInfoStruct* out) {
    RouteCalcInfoToStruct(info, out);
}

void DriveParse::ChangRouteCalcInfoFrom_Struct_To_Class_structData(const RouteCalcInfoStruct& in,
                                                                   RouteCalcInfo* info) {
    RouteCalcInfoFromStruct(in, info);
}
