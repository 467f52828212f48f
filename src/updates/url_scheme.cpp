#include "updates/url_scheme.hpp"

#include <curl/curl.h>

#include <memory>

namespace kiv::updates {

Result<std::string> url_scheme(const std::string& url) {
  // The parser reads a C string: a NUL would cut the text short, and the
  // rest after it would pass unread.
  if (url.find('\0') != std::string::npos) return Error{curl_url_strerror(CURLUE_MALFORMED_INPUT)};
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> handle(curl_url(), curl_url_cleanup);
  if (!handle) return Error{"out of memory"};
  // Any scheme parses here; the client decides which it will fetch.
  if (CURLUcode rc = curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME); rc != CURLUE_OK) {
    return Error{curl_url_strerror(rc)};
  }
  char* scheme = nullptr;
  if (CURLUcode rc = curl_url_get(handle.get(), CURLUPART_SCHEME, &scheme, 0); rc != CURLUE_OK) {
    return Error{curl_url_strerror(rc)};
  }
  std::string out(scheme);
  curl_free(scheme);
  return out;
}

}  // namespace kiv::updates
