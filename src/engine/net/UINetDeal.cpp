/*
 * Sends requests over the Net_ socket functions and over HttpClient. The chunk calls gather a
 * reply through ChunkStruct_Append; the service variant runs the plain one with its own progress
 * callback in place, so that the status decides what the caller's hook sees. The HTTP variants
 * differ in method, content type and time-out and share httpCall, which keeps the failure text per
 * thread: lastHttpFailure must be asked on the requesting thread, before its next request.
 */
#include "engine/net/UINetDeal.h"

#include <climits>
#include <cstring>

#include "engine/config/Config.h"
#include "engine/net/NetMiddleware.h"
#include "engine/net/NetState.h"
#include "engine/os/Tuning.h"
#include "engine/os/UPF.h"
#include "platform/foundation/HttpClient.h"

namespace {

// The deadline of the service calls that do not name the platform's; tests shorten it.
constexpr pellox::tuning::Wait kHttpTimeout{"net.http.timeout", 15000};

// Judges HTTP and service statuses alike: 204 passes, 302 does not. The 0 that stands for "no
// status yet" counts as failure, which the service gate relies on.
bool succeeded(long status) { return status >= 200 && status <= 299; }

// One string per thread, so parallel requests neither need a lock nor overwrite each other's
// reason.
thread_local std::string tLastHttpFailure;

// Scheme and host only: the rest of an address may carry keys.
std::string siteOf(const std::string& url) {
    const size_t host = url.find("://");
    return url.substr(0, host == std::string::npos ? 0 : url.find('/', host + 3));
}

bool httpCall(const char* method, const char* url, const std::string* body, const char* contentType,
              long timeoutMs, std::string* returnData) {
    if (!url) return false;
    // Kept as a reference because the request takes its address: a copy would freeze the value,
    // and a shutdown during the send would go unseen.
    const std::atomic<bool>& stopped = pellox::net::netState().httpStopped;
    if (stopped) {
        tLastHttpFailure = "shutting down";
        return false;
    }
    HttpRequest request;
    request.method = method;
    request.url = url;
    request.body = body;
    request.timeoutMs = timeoutMs;
    request.cancel = &stopped;  // the shutdown does not wait out a silent server
    if (contentType) request.headers.emplace_back("Content-Type", contentType);
    const char* caFile = UPF_Config_GetCAFile();
    if (caFile) request.extraCAFile = caFile;
    HttpResponse response = HttpClient::send(request);
    tLastHttpFailure = response.error;
    // A refused certificate may be an attack on the user: never only "no network".
    if (response.untrustedPeer) UPF_ConsoleLog("[NET] %s refused: %s\n", siteOf(request.url).c_str(), response.error.c_str());
    // Without a reply *returnData keeps its old content; with one, even a 404, the body is handed
    // over before the status decides the result.
    if (!response.received) return false;
    if (returnData) *returnData = std::move(response.body);
    return succeeded(response.status);
}

}  // namespace

UINetDeal* UINetDeal::Instance() {
    static UINetDeal instance;
    return &instance;
}

int UINetDeal::getNetData_chunkStruct_outTime(const char* request, ChunkStruct* chunk, int timeoutSeconds,
                                              long* status) {
    // Cleared before the argument checks, so that an early failure does not leave an old status
    // behind.
    if (status) *status = 0;
    if (!request || !chunk) return -1;
    size_t length = strlen(request);
    // The length travels as an int, so a longer text is refused rather than cut by the cast.
    if (length > static_cast<size_t>(INT_MAX)) return -1;
    uint32_t timeoutMs = timeoutSeconds > 0 ? static_cast<uint32_t>(timeoutSeconds) * 1000u : 0;
    int r = Net_RRPRequestStatus(static_cast<int>(length), request, ChunkStruct_Append, chunk, timeoutMs, status);
    // A reply of no bytes may leave the chunk without a block; failing to get one counts as a
    // failed request.
    if (r == 0 && !ChunkStruct_EnsureBlock(chunk)) r = -1;
    if (r != 0) {
        chunk->clear();
        return -1;
    }
    return 0;
}

int UINetDeal::getServiceData_chunkStruct_outTime(const char* request, ChunkStruct* chunk, int timeoutSeconds) {
    if (!chunk) return -1;
    // The caller's progress hook (a parser that acts on what arrives) never sees the body
    // of a failed reply: the status is known before the body's first byte.
    struct Gate {
        // The hook to restore and the status, which the request fills in while the guard below
        // reads it.
        ChunkCallback* inner;
        long status = 0;
    } gate{chunk->callback};
    ChunkCallback guard{[](const char* data, int length, void* argument) {
                            auto* g = static_cast<Gate*>(argument);
                            if (!succeeded(g->status)) return 0;
                            return g->inner && g->inner->function ? g->inner->function(data, length, g->inner->argument)
                                                                  : 1;
                        },
                        &gate};
    // The guard and the gate live in this stack frame, so the caller's hook must be back in the
    // chunk before any return.
    chunk->callback = &guard;
    const int r = getNetData_chunkStruct_outTime(request, chunk, timeoutSeconds, &gate.status);
    chunk->callback = gate.inner;
    if (r != 0) return -1;
    // A request can come back with r 0 and still carry a status such as 404; what it gathered is
    // then dropped here.
    if (succeeded(gate.status)) return 0;
    chunk->clear();
    return -1;
}

bool UINetDeal::postNetData(const char* text) {
    return text && Net_PPPSend(static_cast<int>(strlen(text)), text) == 0;
}

bool UINetDeal::sendRequest_body_returnData(const char* url, const std::string* body,
                                            std::string* returnData) {
    // The wait is looked up on each call, so a test override applies from the next request on. The
    // two variants with HttpRequest::kDefaultTimeoutMs do not follow it.
    return httpCall("GET", url, body, nullptr, pellox::tuning::ms(kHttpTimeout), returnData);
}

bool UINetDeal::sendRequestByPost_body_returnData(const char* url, const std::string* body,
                                                  std::string* returnData) {
    return httpCall("POST", url, body, nullptr, pellox::tuning::ms(kHttpTimeout), returnData);
}

bool UINetDeal::sendRequestByPostJson_body_returnData(const char* url, const std::string* body,
                                                      std::string* returnData) {
    return httpCall("POST", url, body, "bin/raw", pellox::tuning::ms(kHttpTimeout), returnData);
}

bool UINetDeal::sendRequestByPostJsonRpc_body_returnData(const char* url, const std::string* body,
                                                         std::string* returnData) {
    return httpCall("POST", url, body, "application/json-rpc", HttpRequest::kDefaultTimeoutMs, returnData);
}

bool UINetDeal::sendRequestByURL_body_returnData(const char* url, const std::string* body,
                                                 std::string* returnData) {
    return httpCall("GET", url, body, nullptr, HttpRequest::kDefaultTimeoutMs, returnData);
}

std::string UINetDeal::lastHttpFailure() { return tLastHttpFailure; }

int UINetDeal::getSendFlow() {
    return Net_GetSendBytes();
}

int UINetDeal::getRecFlow() {
    return Net_GetRecvBytes();
}

void UINetDeal::initNetFlow() {
    Net_SetSendBytes(0);
    Net_SetRecvBytes(0);
}
