// Fuzzes the session handshake and what follows on the connection, over a real socket:
// a server thread of the harness answers each connection with the input. The first
// input byte chooses whether the server also ends the input with the key the handshake
// agreed (so that the framing and the reply decoder are reached), the rest is what the
// server sends: the 32 handshake bytes (vector and challenge), then the reply.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "FuzzFiles.h"
#include "engine/config/Config.h"
#include "engine/net/NetCipher.h"
#include "engine/net/NetReply.h"
#include "engine/net/NetSession.h"

namespace {

using namespace pellox::net;

int g_listener = -1;
uint16_t g_port = 0;
std::mutex g_lock;
std::vector<uint8_t> g_answer;  // what the server sends on each connection

int consume(const void*, size_t, size_t count, void*) {
    return static_cast<int>(count);
}

void serve() {
    for (;;) {
        const int fd = ::accept(g_listener, nullptr, nullptr);
        if (fd < 0) return;
        std::vector<uint8_t> answer;
        {
            std::lock_guard<std::mutex> g(g_lock);
            answer = g_answer;
        }
        for (size_t at = 0; at < answer.size();) {
            const ssize_t n = ::send(fd, answer.data() + at, answer.size() - at, MSG_NOSIGNAL);
            if (n <= 0) break;
            at += static_cast<size_t>(n);
        }
        ::shutdown(fd, SHUT_WR);
        char sink[4096];
        while (::recv(fd, sink, sizeof sink, 0) > 0) {
        }
        ::close(fd);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzfiles::quiet();
    const char config[] = "$CHANNELKEY,7d1f5a93c2e84b06a1c9e53f2b7d8046\n";
    const std::string path =
        fuzzfiles::write("PelloxConfig", reinterpret_cast<const uint8_t*>(config), sizeof config - 1);
    UPF_Config_Load(path.c_str(), fuzzfiles::folder().c_str());

    g_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(g_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(g_listener, 4) != 0 ||
        ::getsockname(g_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        std::abort();
    g_port = ntohs(address.sin_port);
    std::thread(serve).detach();  // lives as long as the process
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const bool withKey = (data[0] & 1) != 0;
    std::vector<uint8_t> answer(data + 1, data + size);
    if (withKey && answer.size() >= 2 * kKeyLength) {
        NetCipher cipher;
        uint8_t key[kKeyLength];
        if (cipher.decrypt(answer.data(), answer.data() + kKeyLength, key)) answer.insert(answer.end(), key, key + kKeyLength);
    }
    {
        std::lock_guard<std::mutex> g(g_lock);
        g_answer = std::move(answer);
    }

    NetContext context;
    context.createSessions(kChannelRRP, ("rrp://127.0.0.1:" + std::to_string(g_port)).c_str());
    const int id = context.acquire(kChannelRRP);
    NetSession* session = context.session(kChannelRRP, id);
    if (!session) std::abort();
    const char request[] = "99000002fuzz";
    if (context.sendMessage(kChannelRRP, *session, request, sizeof request - 1, false) == 0) {
        ReplyDecoder decoder(consume, nullptr);
        long status = 0;
        decoder.reportStatusTo(&status);
        context.receiveReply(
            *session, [&decoder](const uint8_t* p, size_t n, bool last) { return decoder.piece(p, n, last); }, 1000);
    }
    context.release(id, kChannelRRP, 1);
    return 0;
}
