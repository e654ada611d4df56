/*
 * Runs one blocking HTTP transfer on a fresh libcurl handle and turns its outcome into an
 * HttpResponse. Options go from URL and redirect rules through trust, body and headers to the
 * callbacks, which curl runs on the calling thread during the transfer: one gathers the reply, the
 * other polls the cancel flag. The CA text and header list are locals that curl reads in place, so
 * they must stay unchanged until curl_easy_perform returns. Global set-up and the system CA text
 * are made once per process and shared by later requests.
 */
#include "platform/foundation/HttpClient.h"

#include <curl/curl.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>

namespace {

// curl_global_init is not thread-safe in every libcurl build, so concurrent first requests wait
// here for a single run.
void initOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool readFile(const char* path, std::string* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// The system's CA bundle, read once: an extra CA file is added to it, never put in its place.
const std::string& systemBundle() {
    static std::string bundle;
    static std::once_flag once;
    std::call_once(once, [] {
        const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
        if (info && info->cainfo) readFile(info->cainfo, &bundle);
    });
    return bundle;
}

// Returning anything but n makes curl abort with a write error, so a body passing kMaxBody fails
// the whole request. A body of exactly 64 MiB still fits.
size_t collect(char* data, size_t size, size_t count, void* user) {
    auto* body = static_cast<std::string*>(user);
    size_t n = size * count;
    if (body->size() + n > HttpClient::kMaxBody) return 0;
    body->append(data, n);
    return n;
}

// A non-zero result makes curl abort the transfer, which send then reports as an error like any
// other.
int stopWhenCancelled(void* cancel, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const std::atomic<bool>*>(cancel)->load() ? 1 : 0;
}

struct CurlDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct SlistDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

}  // namespace

void HttpClient::prepare() { initOnce(); }

HttpResponse HttpClient::send(const HttpRequest& request) {
    HttpResponse response;
    initOnce();
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) {
        response.error = "no HTTP handle";
        return response;
    }
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // A secure request never follows a redirect down to plain HTTP (a repeated POST body
    // would go out in the clear).
    const bool secure = request.url.compare(0, 8, "https://") == 0;
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
    // Keeps curl from using signals for time-outs, which would be unsafe in a program with several
    // threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, request.timeoutMs);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);

    std::string bundle;
    if (!request.extraCAFile.empty()) {
        if (!readFile(request.extraCAFile.c_str(), &bundle)) {
            response.error = "cannot read CA file " + request.extraCAFile;
            return response;
        }
        // The blob takes the place of curl's default CA file, so the system text must be part of
        // it. The newline keeps its last line from running into the first line of the extra file.
        bundle.insert(0, systemBundle() + "\n");
        curl_blob blob{bundle.data(), bundle.size(), CURL_BLOB_NOCOPY};
        curl_easy_setopt(c, CURLOPT_CAINFO_BLOB, &blob);
    }

    if (request.method == "POST") {
        curl_easy_setopt(c, CURLOPT_POST, 1L);
    } else if (request.method != "GET" || request.body) {
        // Changes only the method word. A GET with a body needs it too, since setting post fields
        // alone would turn the request into a POST.
        curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }
    if (request.body || request.method == "POST") {
        const std::string empty;
        const std::string& body = request.body ? *request.body : empty;
        // The size must be set before the copy: it tells curl how many bytes to take, where it
        // would otherwise stop at the first zero byte.
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl_easy_setopt(c, CURLOPT_COPYPOSTFIELDS, body.data());
    }

    // A name without a value removes the Expect header, so curl does not pause for a 100 reply
    // before sending a larger body.
    std::unique_ptr<curl_slist, SlistDeleter> headers(curl_slist_append(nullptr, "Expect:"));
    for (const auto& [name, value] : request.headers) {
        std::string line = name + ": " + value;
        curl_slist* grown = curl_slist_append(headers.get(), line.c_str());
        if (grown) {
            // The grown list keeps the same head, so reset without release would free the list
            // just extended.
            headers.release();
            headers.reset(grown);
        }
    }
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &response.body);
    if (request.cancel) {
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, stopWhenCancelled);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(request.cancel));
    }

    char detail[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, detail);
    CURLcode rc = curl_easy_perform(c);
    if (rc != CURLE_OK) {
        response.untrustedPeer = rc == CURLE_PEER_FAILED_VERIFICATION;
        response.error = response.untrustedPeer ? "the server's certificate is not trusted" : curl_easy_strerror(rc);
        if (detail[0]) response.error += std::string(" (") + detail + ")";
        // Drops a partly received body, so that a failed request never looks like a short reply.
        response.body.clear();
        return response;
    }
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &response.status);
    response.received = true;
    return response;
}
