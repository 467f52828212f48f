/*
 * Performs one blocking HTTPS GET per call on a fresh libcurl handle and gathers the outcome in a
 * Transfer that libcurl's callbacks fill. get() sets the options, runs the transfer and then looks
 * at the Transfer's flags as well as curl's result code, since a callback that stops the transfer
 * on purpose also makes curl report a failure. Once a final status is known, a body that breaks
 * off or is too long comes back as a flagged response. The client keeps just the certificate
 * locations between calls, so no handle or connection is shared.
 */
#include "updates/http_client.hpp"

#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <string_view>

#include "config/identity.hpp"
#include "updates/url_scheme.hpp"

namespace kiv::updates {
namespace {

// Ten redirects in a row are followed; an eleventh ends the transfer with
// CURLE_TOO_MANY_REDIRECTS.
constexpr long kMaxRedirects = 10;
// No overall limit, so large packages on slow lines still arrive; a peer
// that accepts the connection and then stalls is given up after a while.
constexpr long kConnectTimeoutSeconds = 30;
// Works with the limit of 1 byte per second set in get(): a slow transfer that keeps moving goes
// on, one that stays below that rate for 120 seconds ends.
constexpr long kStallSeconds = 120;

struct EasyDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct SlistDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

// libcurl's global setup has to come before the first handle; call_once makes clients constructed
// at the same time wait until it is finished.
void init_curl_once() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Folds ASCII letters only, so the result does not depend on the locale.
bool equals_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// What one transfer collects from libcurl's callbacks.
struct Transfer {
  CURL* curl = nullptr;
  const BodyProgress* progress = nullptr;
  std::uint64_t maxBodyBytes = 0;
  HttpResponse response;
  long finalStatus = 0;     // set once a non-redirect response's headers ended
  // Lets get() tell this deliberate stop from a real write error, as curl reports both with the
  // same code.
  bool skippedBody = false;  // a body not worth reading was refused

  // Stops the transfer and lets go of what was read.
  std::size_t refuse_too_large() {
    response.tooLarge = true;
    // Swapping with an empty vector gives the memory back at once; clear() would keep the
    // capacity.
    std::vector<std::uint8_t>().swap(response.body);
    return CURL_WRITEFUNC_ERROR;
  }

  static std::size_t on_header(char* data, std::size_t size, std::size_t count, void* self) {
    auto* t = static_cast<Transfer*>(self);
    const std::string_view line(data, size * count);
    // A blank line ends the headers of one response. With redirects followed, this happens once
    // for each response on the way, not once per transfer.
    if (line == "\r\n" || line == "\n") {
      long code = 0;
      curl_easy_getinfo(t->curl, CURLINFO_RESPONSE_CODE, &code);
      // A 302 leaves finalStatus at 0, so a failure on the way to its target is still reported as
      // an error; a 200 or 404 is remembered.
      if (code >= 200 && (code < 300 || code >= 400)) t->finalStatus = code;
      // A body announced past the limit is not even begun.
      curl_off_t announced = -1;
      // Stays negative when no length was announced; then the count in on_body alone enforces the
      // limit.
      curl_easy_getinfo(t->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
      if (code >= 200 && code < 300 && announced >= 0 &&
          static_cast<std::uint64_t>(announced) > t->maxBodyBytes) {
        t->refuse_too_large();
        // A returned count that differs from the one received makes curl stop, and a header line
        // is never 0 bytes long.
        return 0;
      }
    }
    return size * count;
  }

  static std::size_t on_body(char* data, std::size_t size, std::size_t count, void* self) {
    auto* t = static_cast<Transfer*>(self);
    const std::size_t length = size * count;
    long code = 0;
    curl_easy_getinfo(t->curl, CURLINFO_RESPONSE_CODE, &code);
    if (code < 200 || code > 299) {
      t->skippedBody = true;
      return CURL_WRITEFUNC_ERROR;
    }
    // The body never grows past the limit, so the subtraction cannot wrap, whereas adding the
    // lengths could overflow at the default limit. With a limit of 100 and 90 bytes held, a piece
    // of 10 fits and one of 11 is refused.
    if (length > t->maxBodyBytes - t->response.body.size()) return t->refuse_too_large();
    // Growing the vector or the caller's progress function may throw, and an exception must not
    // pass through libcurl's C code. The transfer then ends as a failed body.
    try {
      t->response.body.insert(t->response.body.end(), data, data + length);
      if (t->progress && *t->progress) {
        curl_off_t total = -1;
        curl_easy_getinfo(t->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
        (*t->progress)(length, total >= 0 ? std::optional<std::uint64_t>(total) : std::nullopt);
      }
    } catch (...) {
      return CURL_WRITEFUNC_ERROR;
    }
    return length;
  }
};

}  // namespace

TlsTrust system_tls_trust(ProcessEnvironment& environment) {
  environment.set_default("SSL_CERT_FILE", "/etc/ssl/certs/ca-certificates.crt");
  environment.set_default("SSL_CERT_DIR", "/etc/ssl/certs");
  return TlsTrust{environment.value("SSL_CERT_FILE").value_or(""), environment.value("SSL_CERT_DIR").value_or("")};
}

HttpClient::HttpClient(TlsTrust trust) : trust_(std::move(trust)) { init_curl_once(); }

std::string HttpClient::user_agent() { return std::string("kiv-strovo-updater/") + config::kVersionText; }

Result<HttpResponse> HttpClient::get(const HttpRequest& request, const BodyProgress& progress) const {
  std::unique_ptr<CURL, EasyDeleter> curl(curl_easy_init());
  if (!curl) return Error{kBuilderError};

  curl_slist* rawHeaders = nullptr;
  bool hasAccept = false;
  for (const auto& [name, value] : request.headers) {
    hasAccept = hasAccept || equals_ignoring_case(name, "accept");
    rawHeaders = curl_slist_append(rawHeaders, (name + ": " + value).c_str());
  }
  if (!hasAccept && !request.accept.empty()) {
    rawHeaders = curl_slist_append(rawHeaders, ("Accept: " + request.accept).c_str());
  }
  // curl keeps a pointer to this list instead of a copy, so it has to live until the transfer is
  // over.
  std::unique_ptr<curl_slist, SlistDeleter> headers(rawHeaders);

  Transfer transfer;
  transfer.curl = curl.get();
  transfer.progress = &progress;
  transfer.maxBodyBytes = request.maxBodyBytes;

  CURL* c = curl.get();
  // The first option that fails skips the rest, so a libcurl that lacks one of them gives a
  // builder error instead of a transfer without that setting. curl copies string options, which is
  // why temporaries may be passed.
  bool set = curl_easy_setopt(c, CURLOPT_URL, request.url.c_str()) == CURLE_OK;
  set = set && curl_easy_setopt(c, CURLOPT_HTTPGET, 1L) == CURLE_OK;
  // Keeps curl from using signals for its timeouts, which would disturb a program with several
  // threads.
  set = set && curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
  set = set && curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https") == CURLE_OK;
  set = set && curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https") == CURLE_OK;
  set = set && curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK;
  set = set && curl_easy_setopt(c, CURLOPT_MAXREDIRS, kMaxRedirects) == CURLE_OK;
  set = set && curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK;
  set = set && curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK;
  set = set && curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds) == CURLE_OK;
  set = set && curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L) == CURLE_OK;
  set = set && curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, kStallSeconds) == CURLE_OK;
  set = set && curl_easy_setopt(c, CURLOPT_USERAGENT, user_agent().c_str()) == CURLE_OK;
  set = set && curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get()) == CURLE_OK;
  set = set && curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &Transfer::on_header) == CURLE_OK;
  set = set && curl_easy_setopt(c, CURLOPT_HEADERDATA, &transfer) == CURLE_OK;
  set = set && curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Transfer::on_body) == CURLE_OK;
  set = set && curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer) == CURLE_OK;
  // Only the locations given: an empty one also turns off libcurl's own default.
  const auto location = [](const std::string& s) { return s.empty() ? nullptr : s.c_str(); };
  set = set && curl_easy_setopt(c, CURLOPT_CAINFO, location(trust_.caFile)) == CURLE_OK;
  set = set && curl_easy_setopt(c, CURLOPT_CAPATH, location(trust_.caDirectory)) == CURLE_OK;
  if (!set) return Error{kBuilderError};

  const CURLcode rc = curl_easy_perform(c);
  // Tested before the result code, because the refusal itself made curl fail.
  if (transfer.response.tooLarge) {
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &transfer.response.status);
    return std::move(transfer.response);
  }
  // A body refused for its status counts as a complete answer: a 404 returns status 404 with an
  // empty body and no flag.
  if (rc == CURLE_OK || (rc == CURLE_WRITE_ERROR && transfer.skippedBody)) {
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &transfer.response.status);
    return std::move(transfer.response);
  }
  // The headers had arrived and the body then broke off; the bytes received so far stay in the
  // response.
  if (transfer.finalStatus != 0) {
    transfer.response.status = transfer.finalStatus;
    transfer.response.bodyFailed = true;
    return std::move(transfer.response);
  }
  const std::string urlPart = " for url (" + url_for_text(request.url) + ")";
  if (rc == CURLE_TOO_MANY_REDIRECTS) return Error{"error following redirect" + urlPart};
  return Error{"error sending request" + urlPart};
}

}  // namespace kiv::updates
