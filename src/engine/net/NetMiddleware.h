// The net middleware: three channels of the socket protocol to the servers. RRP sends
// a service request and streams its reply, PSP keeps a push subscription that turns
// pushed codes into engine events, PPP sends one-way. Result codes: 0 success,
// -1 failure (the lower layers also use -2 time-out and -3 reply refused).
#pragma once

#include <cstddef>
#include <cstdint>

// Takes reply bytes: (bytes, item size (always 1), item count, user value) -> the
// number taken; a result below 1 refuses them and ends the reply.
using Net_Consumer = int (*)(const void* data, size_t size, size_t count, void* user);
using Net_EventCallback = void (*)(uint16_t eventId, void* arg);

// Creates the channels from the configured hosts and ports, disabled. Must come first.
void Net_Init();
int Net_SetEventCallback(Net_EventCallback callback, void* arg);
int Net_Enable();

// Sends `length` bytes as one request and hands the reply body (inflated when the
// server compressed it) to the consumer. timeoutMs bounds every wait for more data.
int Net_RRPRequest(int length, const void* bytes, Net_Consumer consumer, void* user, uint32_t timeoutMs);
// The same; *status, when given, holds the status of the reply header as soon as it has
// been read, before the consumer gets the body (0 until then). The channel itself does
// not judge it: what a status means is the service's.
int Net_RRPRequestStatus(int length, const void* bytes, Net_Consumer consumer, void* user, uint32_t timeoutMs,
                         long* status);
// Sends `length` bytes one-way on a fresh connection.
int Net_PPPSend(int length, const void* bytes);
// Keeps copies of the ids (at most 63, 63 and 31 characters) and starts the thread that
// subscribes to pushes with them and receives pushed codes.
int Net_Listen(const char* deviceId, const char* serviceKey, const char* version);

int Net_GetSendBytes();
int Net_GetRecvBytes();
void Net_SetSendBytes(int value);
void Net_SetRecvBytes(int value);

// Ends every wait of the requests under way (they fail at once) and fails every later one,
// without waiting: shutting down begins with it, so that workers joined next do not wait
// out their time-outs. Net_Shutdown then finishes.
void Net_Stop();
// Stops the push threads, closes every connection and forgets the channels. Requests
// under way fail at once and are waited for; later ones fail until the next Net_Init.
// Runs at process exit too; stop the workers that send requests first.
void Net_Shutdown();
