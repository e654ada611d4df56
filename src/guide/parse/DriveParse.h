// The parser of the drive route reply. The net layer calls it after every received piece
// with all bytes received so far; it reads the reply as soon as enough is there, hands
// the route to the drive route control once the first part (up to ulMidSize) is in, and
// completes the same model in place when the whole reply is in.
//
// Every count, reference, offset and length is checked before it is read. A reply found
// malformed before the route is handed over leaves no route (the control's outcome stays
// "no route"); a malformed rest of a long route is not added at all, and the route handed
// over stays as it was. The rest of a malformed reply is received and ignored.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class DriveDataRoute;
class DriveParseHost;
class ReplyCursor;
struct BroadenMapGuideInfo;
struct CalcResultHeaderInfo;
struct ChunkCallback;
struct ChunkStruct;
struct DriveRouteDetailInfo;
struct LetterData;
struct ParsedGuidePoint;
struct RouteCalcInfo;
struct RouteCalcInfoStruct;
struct RouteCalcResultInfo;
struct RouteRoadInfo;
struct SimpleGuideInfo;
struct WarnIconGuideInfo;
struct allRouteInfo;
struct allRouteNodeInfo;
struct broadenMapLinkInfo;
struct routeGuideInfo;
struct routeLinkInfo;
struct voiceInfo;
struct NoteInfo;

class DriveParse {
  public:
    // Byte offset of the text table: the header's size.
    static constexpr size_t kHeaderSize = 27;
    // Room for a route-detail text with its distance filled in, terminator included.
    static constexpr size_t kDetailTextBuffer = 128;

    // The process-wide parser; the drive route control registers itself as its host.
    static DriveParse& Instance();

    explicit DriveParse(DriveParseHost* host = nullptr) : m_host(host) {}
    void setHost(DriveParseHost* host) { m_host.store(host); }

    // Attaches the parse step to a reply record: the record's progress hook calls this
    // parser with the bytes gathered so far. The caller keeps the returned holder until
    // the request is over.
    std::unique_ptr<ChunkCallback> setParseDriveCallBack(ChunkStruct& reply);

    // The streaming step. buffer holds the first size bytes of the reply. 1 goes on
    // receiving, 0 aborts the transfer (the request was cancelled, or there is no host).
    int ParseRequestData_size_data(const uint8_t* buffer, size_t size);

    // The readers of the reply's elements. Each reads at the cursor and leaves it after
    // what it read; false (and a failed cursor) when the element is malformed or runs past
    // the cursor's limit.
    static bool ParseRequestReturnCode_returnCode(ReplyCursor& cursor, int16_t* returnCode);
    static bool ParseRouteHeaderInfo_resultHeaderInfo(ReplyCursor& cursor, CalcResultHeaderInfo& header);
    static bool ParseTextDataInfo_textInfo(ReplyCursor& cursor, LetterData& texts);
    static bool ParseAllRouteInfo_routeCalcInfo_allrouteInfo_simpleNodeInfoArray_textData(
        ReplyCursor& cursor, RouteCalcInfo& request, allRouteInfo& summary,
        std::vector<allRouteNodeInfo>& simpleLists, const LetterData& texts);
    static bool ParseSimplePosInfo_simpleNodeInfo(ReplyCursor& cursor, allRouteNodeInfo& list);
    static bool ParseGuideInfoCnt_routeCalcResultInfo(ReplyCursor& cursor, RouteCalcResultInfo& result);
    static bool ParseGuidePosInfo_driveRoute_textInfo_difNodePrecision(ReplyCursor& cursor,
                                                                       ParsedGuidePoint& point,
                                                                       const LetterData& texts,
                                                                       uint16_t precision);
    static bool ParseNodeList_NodeList_routeLinkInfo_guidePosInfo_difNodePrecision(
        ReplyCursor& cursor, std::vector<NoteInfo>& nodes, routeLinkInfo& link, routeGuideInfo& guide,
        uint16_t precision);
    static bool ParseVoiceGuidePosList_voiceGuidePosInfo_textInfo(ReplyCursor& cursor,
                                                                  std::vector<voiceInfo>& prompts,
                                                                  const LetterData& texts);
    // roadLength fills the "*" of the step's text.
    static bool ParseRouteDetail_routeDetailInfo_textInfo(ReplyCursor& cursor, DriveRouteDetailInfo& step,
                                                          const LetterData& texts, uint32_t roadLength);
    static bool ParseBroadenMap_BroadenMapInfo_BroadenMapLinkInfoList(ReplyCursor& cursor,
                                                                      BroadenMapGuideInfo& map,
                                                                      std::vector<broadenMapLinkInfo>& links);
    static bool ParseSimpleGuideInfo_simpleGuideInfoLis_outCnt_textInfo(ReplyCursor& cursor,
                                                                        SimpleGuideInfo& panel,
                                                                        const LetterData& texts);
    static bool ParseRoadAttrInfo_roadAttrInfo_routeGuideInfo_textInfo(ReplyCursor& cursor,
                                                                       RouteRoadInfo& names,
                                                                       routeGuideInfo& guide,
                                                                       const LetterData& texts);
    static bool ParseWarnIconInfo_routeGuideInfo_warnIconInfoList(ReplyCursor& cursor,
                                                                  std::vector<WarnIconGuideInfo>& icons);

    // Adds a guide point read from the reply to the model, giving it and its data their
    // indexes, after the data it refers to so that a reader never sees a dangling index.
    static void AddGuidePoint(DriveDataRoute& route, RouteCalcResultInfo& result, ParsedGuidePoint& point);

    // A route request to and from its plain 440-byte structure.
    static void ChangRouteCalcInfoFrom_Class_To_Struct_structData(const RouteCalcInfo& info,
                                                                  RouteCalcInfoStruct* out);
    static void ChangRouteCalcInfoFrom_Struct_To_Class_structData(const RouteCalcInfoStruct& in,
                                                                  RouteCalcInfo* info);

  private:
    bool parseFirstPart(const uint8_t* buffer, DriveParseHost& host, RouteCalcResultInfo& result);
    bool parseRest(const uint8_t* buffer, DriveParseHost& host, RouteCalcResultInfo& result);

    std::atomic<DriveParseHost*> m_host;
};
