// The drive route control's link to the route server: queues drive requests in the
// control's request list, writes the request text of the drive route service, sends it
// with the reply parser attached, cancels requests, and turns the vehicle's matched
// position into a reroute request. No state of its own; the request list belongs to the
// drive route control, which holds its lock around the list operations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>

struct ChunkStruct;
struct LocationOut;
struct RouteCalcInfo;
struct RouteRequestInfo;
struct UFOPlainInfo;

class DriveRequest {
  public:
    // Size of the request text's buffer; the text with its terminating zero fits in it.
    static constexpr size_t kUrlSize = 1024;

    static DriveRequest& Instance();

    // Sets the calc type to 1, advances the id (65535 is followed by 1) and appends a
    // queued entry with that id and the request.
    void makeRouteRequestInfoList_requestList_routeCalcType_requestID(const RouteCalcInfo& request,
                                                                       std::list<RouteRequestInfo>& list,
                                                                       int* calcType, uint16_t* requestID);
    // Sends the request text and gathers the reply into `reply`, which must already carry
    // the parse hook. 0 success, non-zero failure (the net layer's result).
    int requestDriveRouteData_result(const RouteCalcInfo& request, ChunkStruct& reply);
    // Appends the request text to the zero-terminated text in url (a buffer of kUrlSize
    // bytes). A destination name too long for the buffer is cut at a character boundary
    // so that the text, key and version included, stays within kUrlSize - 1 bytes.
    void makeDriveRouteURL_url(const RouteCalcInfo* request, char* url);
    // Appends "&key=" and "&vercode=98", each only when it still fits.
    static void joinServerMonitiorFieldToUrl(char* url);
    // Removes queued entries with the id; marks any other entry with it cancelled.
    void cancelRouteCalc_requestID(std::list<RouteRequestInfo>& list, uint16_t requestID);
    void LocationTOUFOInfo_ufoInfo(const LocationOut& location, UFOPlainInfo* ufo);
    // Turns the request into a reroute from the vehicle's matched position with the route
    // key, and asks the drive route control to queue it.
    void ReRoute_ReplaceQuestInfoList_routeIndex_requestList_requestID(RouteCalcInfo request, int routeIndex);

  private:
    DriveRequest() = default;
};
