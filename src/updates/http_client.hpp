#pragma once
// GET requests for the update feed and its packages, on libcurl: HTTPS only
// (redirects included, at most 10), the server's certificate checked against
// the trusted certificates given, proxies from the environment.

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/result.hpp"
#include "updates/process_environment.hpp"

namespace kiv::updates {

// Where the certificates that the server's chain must lead to are found.
struct TlsTrust {
  std::string caFile;       // empty: none
  std::string caDirectory;  // empty: none
};

// The system's trusted certificates: SSL_CERT_FILE and SSL_CERT_DIR. Either
// that is not set in `environment` is first set there, and so for the
// programs that the update code starts, to Debian's locations.
TlsTrust system_tls_trust(ProcessEnvironment& environment);

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
  std::string url;
  HttpHeaders headers;
  std::string accept;  // sent as Accept unless `headers` holds one
  // A longer body is not read: the transfer stops and nothing of it is kept.
  std::uint64_t maxBodyBytes = std::numeric_limits<std::uint64_t>::max();
};

struct HttpResponse {
  long status = 0;
  // Read only for statuses 200 to 299.
  std::vector<std::uint8_t> body;
  // The body broke off after the status and headers had arrived.
  bool bodyFailed = false;
  // The body (announced or received) passed the request's limit; `body` is empty.
  bool tooLarge = false;
};

// After each piece of the body: its length and the total that the
// Content-Length header announced, if it did.
using BodyProgress = std::function<void(std::size_t chunk, std::optional<std::uint64_t> total)>;

class HttpClient {
 public:
  static constexpr const char* kBuilderError = "builder error";

  explicit HttpClient(TlsTrust trust);

  // Fails with "builder error", or with "error sending request for url (U)"
  // or "error following redirect for url (U)" when no response arrived.
  Result<HttpResponse> get(const HttpRequest& request, const BodyProgress& progress = {}) const;

  static std::string user_agent();

 private:
  TlsTrust trust_;
};

}  // namespace kiv::updates
