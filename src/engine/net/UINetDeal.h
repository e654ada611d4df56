// The one front through which the engine's services reach their servers: service
// requests on the socket channel, a one-way send, synchronous HTTP, traffic figures.
#pragma once

#include <string>

#include "engine/net/ChunkStruct.h"

class UINetDeal {
  public:
    // The single instance, created on first use.
    static UINetDeal* Instance();

    // Sends the zero-terminated request text and gathers the whole reply into the chunk
    // (inflated when the server compressed it; zero-terminated; a reply of no bytes gives
    // an empty block). 0, or -1 on any failure with the chunk's block freed, data null
    // and length 0. Blocks the calling thread; timeout in seconds bounds every wait.
    // *status, when given, holds the reply header's status as soon as it was read (0 until
    // then), so that the chunk's progress hook can judge the body by it.
    int getNetData_chunkStruct_outTime(const char* request, ChunkStruct* chunk, int timeoutSeconds,
                                       long* status = nullptr);
    // The same for a service whose reply holds data only with a status of 200 to 299: a
    // reply with any other status fails as a missing one does (-1, the chunk freed).
    int getServiceData_chunkStruct_outTime(const char* request, ChunkStruct* chunk, int timeoutSeconds);
    // Sends the text one-way; true when it went out.
    bool postNetData(const char* text);

    // Synchronous HTTP. The body, when given, is sent with the request; a copy of the
    // reply body goes to *returnData whenever a reply came (also for a status outside
    // 200-299). true only for a status of 200 to 299. HTTPS peers are verified with the
    // system's CAs and the configured extra CA file.
    bool sendRequest_body_returnData(const char* url, const std::string* body, std::string* returnData);
    bool sendRequestByPost_body_returnData(const char* url, const std::string* body, std::string* returnData);
    // POST with "Content-Type: bin/raw" (the JSON requests of the account services).
    bool sendRequestByPostJson_body_returnData(const char* url, const std::string* body,
                                               std::string* returnData);
    // POST with "Content-Type: application/json-rpc" and the platform's default time-out
    // (the usage reports).
    bool sendRequestByPostJsonRpc_body_returnData(const char* url, const std::string* body,
                                                  std::string* returnData);
    // GET with the platform's default time-out.
    bool sendRequestByURL_body_returnData(const char* url, const std::string* body, std::string* returnData);
    // Why the calling thread's last HTTP request got no reply ("" when one came), e.g. that
    // the server's certificate was not trusted.
    static std::string lastHttpFailure();

    int getSendFlow();
    int getRecFlow();
    void initNetFlow();

  private:
    UINetDeal() = default;
};
