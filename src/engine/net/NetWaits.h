// The fixed waits of the socket channel; tests shorten them through the tuning hook.
#pragma once

#include "engine/os/Tuning.h"

namespace pellox::net {

inline constexpr tuning::Wait kConnectTimeout{"net.connect.timeout", 5000};  // one connect attempt
inline constexpr tuning::Wait kConnectRetry{"net.connect.retry", 5000};      // pause between the two attempts
inline constexpr tuning::Wait kSendTimeout{"net.send.timeout", 10000};       // each wait for writability
inline constexpr tuning::Wait kHandshakeRead{"net.handshake.read", 5000};    // each read of the challenge
inline constexpr tuning::Wait kPoolWait{"net.pool.wait", 5000};              // waiting for a free session
inline constexpr tuning::Wait kPushRead{"net.psp.read", 240000};             // silence before re-subscribing
inline constexpr tuning::Wait kPushBackoff{"net.psp.backoff", 10000};   // first back-off; doubles up to 12x
inline constexpr tuning::Wait kKeepAlive{"net.psp.keepalive", 180000};  // period of the keep-alive "^"

}  // namespace pellox::net
