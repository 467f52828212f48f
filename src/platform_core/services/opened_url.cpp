/*
 * Decides whether an address may be opened and in what form. Raw control characters are refused
 * first, then the prefix picks the path: a mail link is rebuilt from its address and the accepted
 * fields, a web address must parse and name a host, and other text comes back unchanged.
 * Percent-escapes are undone only to inspect what they hide; what is returned keeps its original
 * spelling.
 */
#include "platform_core/services/opened_url.hpp"

#include <glib.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform_core/log_text.hpp"

namespace kiv::platform {
namespace {

constexpr std::string_view kMailto = "mailto:";
// The mail link's fields that go on, as RFC 6068 names them (any case).
constexpr const char* kMailFields[] = {"subject", "body", "cc"};

// Besides the ASCII controls this finds U+0080 to U+009F, which UTF-8 writes as C2 80 to C2 9F. C2
// A0, the no-break space, passes.
bool has_control(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7f) return true;
    if (byte == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9f &&
        static_cast<unsigned char>(text[i + 1]) >= 0x80) {
      return true;
    }
  }
  return false;
}

// The text with its percent-escapes undone; nothing when one is malformed.
std::optional<std::string> decoded(std::string_view text) {
  GBytes* bytes =
      g_uri_unescape_bytes(std::string(text).c_str(), static_cast<gssize>(text.size()), nullptr, nullptr);
  if (!bytes) return std::nullopt;
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  // Built with its size, so a zero byte from "%00" stays in the text and has_control can see it.
  // The data pointer may be null when there are no bytes.
  std::string out(data ? data : "", size);
  g_bytes_unref(bytes);
  return out;
}

Error refused(std::string_view url, const std::string& why) {
  return Error{"cannot open url " + log_text(url) + ": " + why};
}

// The parts are views into the text, which must outlive them. Empty parts are kept: "a&&b" gives
// "a", "" and "b".
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (std::size_t from = 0;;) {
    const std::size_t at = text.find(separator, from);
    parts.push_back(text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
    if (at == std::string_view::npos) return parts;
    from = at + 1;
  }
}

Result<std::string> mail_link(std::string_view url) {
  std::string_view rest = url.substr(kMailto.size());
  rest = rest.substr(0, rest.find('#'));
  const std::size_t question = rest.find('?');
  const std::string_view address = rest.substr(0, question);
  const auto plain = decoded(address);
  if (!plain) return refused(url, "its address is not well formed");
  if (has_control(*plain)) return refused(url, "its address holds a control character");

  std::string kept = std::string(kMailto) + std::string(address);
  if (question == std::string_view::npos) return kept;
  char joiner = '?';
  for (const std::string_view field : split(rest.substr(question + 1), '&')) {
    const std::size_t equals = field.find('=');
    const auto name = decoded(field.substr(0, equals));
    if (!name) return refused(url, "a field's name is not well formed");
    // A field matching none of these names is dropped. "mailto:a?x=1&subject=Hi%20you&cc=b"
    // becomes "mailto:a?subject=Hi%20you&cc=b": the joiner stays '?' until a first field is kept.
    for (const char* wanted : kMailFields) {
      if (g_ascii_strcasecmp(name->c_str(), wanted) != 0) continue;
      const auto value =
          decoded(equals == std::string_view::npos ? std::string_view() : field.substr(equals + 1));
      if (!value) return refused(url, "its " + std::string(wanted) + " field is not well formed");
      // A line break in a header field would add a header of its own; the
      // body may hold them.
      if (std::string_view(wanted) != "body" && has_control(*value)) {
        return refused(url, "its " + std::string(wanted) + " field holds a control character");
      }
      kept.append(1, joiner).append(field);
      joiner = '&';
    }
  }
  return kept;
}

Result<std::string> web_address(std::string_view url) {
  GError* error = nullptr;
  GUri* uri = g_uri_parse(std::string(url).c_str(), G_URI_FLAGS_ENCODED, &error);
  if (!uri) {
    g_clear_error(&error);
    return refused(url, "it is not a well-formed address");
  }
  const char* host = g_uri_get_host(uri);
  // The host text belongs to the parsed address, so it is tested before that is released.
  const bool named = host && *host;
  g_uri_unref(uri);
  if (!named) return refused(url, "it names no host");
  return std::string(url);
}

}  // namespace

Result<std::string> opened_url(std::string_view url) {
  // This comes first also because a zero byte would cut the text short where it is passed on as a
  // C string.
  if (has_control(url)) return refused(url, "it holds a control character");
  if (url.starts_with(kMailto)) return mail_link(url);
  if (url.starts_with("http:") || url.starts_with("https:")) return web_address(url);
  return std::string(url);
}

}  // namespace kiv::platform
