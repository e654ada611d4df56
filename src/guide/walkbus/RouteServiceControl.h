// What the walk and bus route controls share: their request queue, the request to the
// route server, the outcome codes and the events that report them.
//
// A request runs whole on the route-calculation thread (calcRoute): a repeat of the last
// successful one is answered at once without the server; anything else clears the result,
// is queued, sent, parsed and reported. Cancel, the accessors and the request record are
// used from the main thread. The result is replaced whole and never changed in place, so
// a reader holding what an accessor gave keeps a consistent route.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>

#include "engine/os/Tuning.h"
#include "guide/records/RouteRecords.h"

struct ChunkStruct;

namespace pellox::guide {

// The time-out of a walk or bus request.
inline constexpr tuning::Wait kWalkBusRouteTimeout{"guide.walkbus.timeout", 10000};

}  // namespace pellox::guide

// Sends a request text and gathers the reply: 0, or -1 when no reply came.
using RouteRequester = std::function<int(const char* request, ChunkStruct* reply, int timeoutSeconds)>;
// The engine's service request (UINetDeal).
RouteRequester serviceRouteRequester();

class RouteServiceControl {
  public:
    // usReturnCode values.
    static constexpr uint16_t kSuccess = 0;
    static constexpr uint16_t kNetFail = 1;
    static constexpr uint16_t kNoRoute = 16;
    static constexpr uint16_t kCancelled = 0x800;
    // Size of the buffer the request text is built in.
    static constexpr size_t kRequestSize = 1024;

    virtual ~RouteServiceControl() = default;
    RouteServiceControl(const RouteServiceControl&) = delete;
    RouteServiceControl& operator=(const RouteServiceControl&) = delete;

    // Tests send their requests elsewhere.
    void setRequester(RouteRequester requester);
    // A copy of the request taken off the queue last (the one the result answers).
    RouteRequestInfo currentRequestInfo() const;

  protected:
    // firstId: the id the control starts from; eventKind: the sender's tag of its events.
    RouteServiceControl(uint16_t firstId, int eventKind, RouteRequester requester);

    // The whole request, on the route-calculation thread.
    void calcRoute(const RouteCalcInfo& info);
    // True, after sending the finished event, when the request repeats the stored one
    // and that one succeeded; else clears the result and the queue and returns false.
    bool isCalcRepeatRoute(const RouteCalcInfo& info);
    // Id 0, a new empty request record, queue and result.
    void clearRouteData();
    // Queues the request with the next id.
    void makeRouteRequestList(const RouteCalcInfo& info);
    // Takes the queue head as the current request and calculates it.
    void startCalcRoute();
    void calcRouteDatas();
    // Reports the outcome and removes the queue head.
    void dealCalcResult();
    // Cancels the current request: removed while queued, else marked cancelled.
    void cancelRouteCalc();

    // What differs between walk and bus.
    virtual bool sameRoute(const RouteCalcInfo& stored, const RouteCalcInfo& asked) const;
    virtual void prepareRequest(RouteCalcInfo& info) const;
    virtual std::string makeRequestText(const RouteCalcInfo& info) const = 0;
    // Whether a request that gives no bytes failed on the network (else it found no route).
    virtual bool emptyReplyIsNetFailure() const = 0;
    // Parses the reply; the routes found are kept aside until publishResult. The request
    // takes the reply's destination texts. Returns the number of routes.
    virtual size_t parseReply(RouteCalcInfo& request, const uint8_t* data, size_t size) = 0;
    virtual void publishResult() = 0;
    virtual void discardParsed() = 0;
    virtual size_t storedRouteCount() const = 0;
    virtual void clearResult() = 0;

    // Builds the request text and sends it: 0, or -1 when no reply came.
    int requestRouteData(const RouteCalcInfo& info, ChunkStruct* reply);
    void sendEvent(uint16_t id) const;

    // The request text of a walk or bus request: the service code and the query, then the
    // service key and version where they fit the buffer.
    static std::string makeWalkBusRequest(const RouteCalcInfo& info, const char* limit, const char* use,
                                          const std::string& type);

  private:
    bool currentCancelled() const;
    void setReturnCode(uint16_t code);

    const int m_eventKind;
    RouteRequester m_requester;

    mutable std::mutex poolLock;  // guards the queue, the id, the request records and their status
    uint16_t usCurRequestID;
    std::shared_ptr<RouteRequestInfo> routeRequestInfo;
    std::list<std::shared_ptr<RouteRequestInfo>> requestList;
};
