#include "updates/url_scheme.hpp"

#include <curl/curl.h>

#include <algorithm>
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

std::string url_for_text(std::string_view url) {
  std::string shown(url);
  // Everything up to the last "@" before the path is user information,
  // however the rest is written: more goes than a parser would take, never less.
  const std::size_t scheme = shown.find("://");
  const std::size_t start = scheme == std::string::npos ? 0 : scheme + 3;
  const std::size_t end = std::min(shown.find_first_of("/\\", start), shown.size());
  const std::size_t at = end == start ? std::string::npos : shown.rfind('@', end - 1);
  if (at != std::string::npos && at >= start) shown.erase(start, at + 1 - start);
  return shown.substr(0, shown.find_first_of("?#"));
}

}  // namespace kiv::updates
