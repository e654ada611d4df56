// Throughput of service requests with a 1 MB gzip reply over loopback, against reading
// and inflating the same bytes with plain zlib from a socket. A minimal in-process
// sender answers every request with one precomputed reply, so the client is what is
// measured.
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "RefServerProbe.h"
#include "engine/config/Config.h"
#include "engine/net/NetMiddleware.h"
#include "engine/net/UINetDeal.h"

namespace {

// 1048576 bytes, the same number the request in BM_RrpGzipReply asks for and the length its reply
// is checked against.
constexpr size_t kBodySize = 1 << 20;
// Both ends use this key: serve encrypts the session key with it, and configureClient writes it in
// hex into the client's configuration.
const uint8_t kChannelKey[16] = {0x3a, 0x71, 0x05, 0xee, 0x19, 0x42, 0xc8, 0x6d,
                                 0x90, 0x2b, 0xf4, 0x57, 0xa1, 0x0c, 0xd3, 0x68};

const std::string& packedBody() {
    static const std::string packed = refserver::gzipOf(refserver::sizedBody(kBodySize));
    return packed;
}

// recv may deliver fewer bytes than asked, so this loops until n have arrived. A closed connection
// or an error gives false.
bool readFully(int fd, void* p, size_t n) {
    auto* b = static_cast<char*>(p);
    while (n > 0) {
        ssize_t r = ::recv(fd, b, n, 0);
        if (r <= 0) return false;
        b += r;
        n -= static_cast<size_t>(r);
    }
    return true;
}

// A single send on a blocking socket, where a short count is treated as failure. MSG_NOSIGNAL
// turns a closed peer into an error return instead of a SIGPIPE that would end the process.
bool writeFully(int fd, const void* p, size_t n) {
    return ::send(fd, p, n, MSG_NOSIGNAL) == static_cast<ssize_t>(n);
}

int listenLoopback(uint16_t* port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd, 8);
    // The address was bound with port 0, so the system picked a free one, and this call reads back
    // which.
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    *port = ntohs(a.sin_port);
    return fd;
}

// Speaks just enough of the channel: the handshake, then one precomputed reply for
// every request frame.
class ReplySender {
  public:
    ReplySender() : listener_(listenLoopback(&port_)), thread_([this] { run(); }) {}
    // Shutting the listener down wakes the accept that run is blocked in. run then joins its
    // sessions, each of which lasts until its client disconnects, so the client has to be shut
    // down before this object goes.
    ~ReplySender() {
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        thread_.join();
    }
    uint16_t port() const { return port_; }

  private:
    void run() {
        std::vector<std::thread> sessions;
        for (;;) {
            int fd = ::accept(listener_, nullptr, nullptr);
            if (fd < 0) break;
            sessions.emplace_back([fd] { serve(fd); });
        }
        for (auto& t : sessions) t.join();
    }
    // Sends 16 random bytes as the IV, then the session key encrypted under the channel key.
    // Replies start only if the client returns the session key in plain form.
    static void serve(int fd) {
        uint8_t key[16], hello[32];
        // Draws again until no byte of the key is zero; about 94 percent of draws pass the first
        // time.
        do RAND_bytes(key, sizeof key);
        while (memchr(key, 0, sizeof key));
        RAND_bytes(hello, 16);
        EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
        int n = 0;
        EVP_EncryptInit_ex(ctx, EVP_aes_128_cbc(), nullptr, kChannelKey, hello);
        // The key is exactly one AES block, so without padding the output is 16 bytes and no final
        // call is needed.
        EVP_CIPHER_CTX_set_padding(ctx, 0);
        EVP_EncryptUpdate(ctx, hello + 16, &n, key, 16);
        EVP_CIPHER_CTX_free(ctx);
        uint8_t answer[16];
        if (writeFully(fd, hello, 32) && readFully(fd, answer, 16) && memcmp(answer, key, 16) == 0) {
            // Eight digits of length, "200" and "Y" make 12 characters plus the terminator. A
            // packed body of 1234 bytes gives "00001234200Y"; the modulo keeps the length within
            // eight digits.
            char header[13];
            snprintf(header, sizeof header, "%08zu200Y", packedBody().size() % 100000000);
            std::string reply =
                std::string(header, 12) + packedBody() + std::string(reinterpret_cast<char*>(key), 16);
            // A read may end inside a request or hold several, so bytes collect here until the
            // session key that ends each frame is found.
            std::string pending;
            char buffer[4096];
            for (;;) {
                ssize_t r = ::recv(fd, buffer, sizeof buffer, 0);
                if (r <= 0) break;
                pending.append(buffer, static_cast<size_t>(r));
                size_t at;
                while ((at = pending.find(std::string(reinterpret_cast<char*>(key), 16))) !=
                       std::string::npos) {
                    // Drops the frame together with its 16-byte end mark and keeps what follows. A
                    // mark found at 40 removes 56 bytes.
                    pending.erase(0, at + 16);
                    if (!writeFully(fd, reply.data(), reply.size())) break;
                }
            }
        }
        ::close(fd);
    }

    // Members are initialised in declaration order, and this order matters: port_ gets its zero
    // before listenLoopback writes the real port into it, and the thread starts only when
    // listener_ is ready.
    uint16_t port_ = 0;
    int listener_;
    std::thread thread_;
};

// Set by BM_ZlibFromSocket, which is registered first. It stays 0 if that benchmark is filtered
// out, and then no ratio is reported.
double baselineSecondsPerReply = 0;

// The client's folder of this run, removed at exit (the client may use it until then).
std::filesystem::path& clientFolder() {
    // Never deleted, so the path is still valid when the exit handler uses it, whatever the order
    // of static destruction.
    static auto* folder = new std::filesystem::path;
    return *folder;
}

void configureClient(uint16_t port) {
    auto dir = std::filesystem::temp_directory_path() / ("pellox-bench-net-" + std::to_string(getpid()));
    // The library may call a benchmark function several times, so the exit handler is registered
    // on the first call only.
    if (clientFolder().empty()) {
        clientFolder() = dir;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(clientFolder(), ec);
        });
    }
    std::filesystem::create_directories(dir / "res");
    char hex[33];
    // Each call writes two digits and a terminator that the next call overwrites, which is why 33
    // characters suffice. The 02 keeps leading zeros, so 5 becomes "05".
    for (int i = 0; i < 16; ++i) snprintf(hex + 2 * i, 3, "%02x", kChannelKey[i]);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the configuration is read back.
    std::ofstream(dir / "cfg")
        << "$RESPATH,.\n$EDBPATH,.\n$CONNECTRRPSERVERIP,127.0.0.1\n$CONNECTRRPSERVERPORT," << port
        << "\n$CHANNELKEY," << hex << "\n";
    UPF_Config_Reset();
    UPF_Config_Load((dir / "cfg").c_str(), (dir / "res").c_str());
}

// Plain zlib reading the same compressed bytes from a loopback socket.
void BM_ZlibFromSocket(benchmark::State& state) {
    uint16_t port = 0;
    int listener = listenLoopback(&port);
    std::thread sender([&] {
        int fd = ::accept(listener, nullptr, nullptr);
        char go;
        // One reply for each byte received, which keeps the sender in step with the timed loop. A
        // failed read or write ends it.
        while (fd >= 0 && readFully(fd, &go, 1) && writeFully(fd, packedBody().data(), packedBody().size())) {
        }
        if (fd >= 0) ::close(fd);
    });
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    std::vector<uint8_t> in(40960), out(kBodySize);
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        writeFully(fd, "g", 1);
        z_stream z{};
        // 15 selects the largest window, and adding 32 makes zlib detect a gzip or zlib header by
        // itself.
        inflateInit2(&z, 15 + 32);
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        size_t left = packedBody().size();
        while (left > 0) {
            ssize_t r = ::recv(fd, in.data(), std::min(left, in.size()), 0);
            if (r <= 0) break;
            left -= static_cast<size_t>(r);
            z.next_in = in.data();
            z.avail_in = static_cast<uInt>(r);
            inflate(&z, Z_NO_FLUSH);
        }
        inflateEnd(&z);
        benchmark::DoNotOptimize(out.data());
        if (z.total_out != kBodySize) state.SkipWithError("short inflate");
    }
    std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    baselineSecondsPerReply = elapsed.count() / static_cast<double>(state.iterations());
    ::close(fd);
    // The sender leaves its loop only when its read fails, so the client socket is closed before
    // this join.
    sender.join();
    ::close(listener);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBodySize));
}
BENCHMARK(BM_ZlibFromSocket)->Unit(benchmark::kMillisecond);

void BM_RrpGzipReply(benchmark::State& state) {
    ReplySender sender;
    configureClient(sender.port());
    Net_Init();
    Net_Enable();
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        ChunkStruct chunk;
        if (UINetDeal::Instance()->getNetData_chunkStruct_outTime("99000001size=1048576", &chunk, 10) != 0 ||
            chunk.length != static_cast<int>(kBodySize)) {
            state.SkipWithError("request failed");
            break;
        }
    }
    // Taken before Net_Shutdown, so the time to close the channel stays out of the ratio.
    std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    Net_Shutdown();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBodySize));
    // With 12 ms per reply here and 8 ms in the baseline, the counter shows 1.5.
    if (baselineSecondsPerReply > 0 && state.iterations() > 0) {
        // Time per reply as a multiple of plain zlib's time for the same bytes.
        state.counters["x_zlib"] =
            elapsed.count() / static_cast<double>(state.iterations()) / baselineSecondsPerReply;
    }
}
BENCHMARK(BM_RrpGzipReply)->Unit(benchmark::kMillisecond);

}  // namespace
