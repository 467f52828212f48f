// RFC 3339 date-times: the checker accepts exactly the texts that a second,
// independent reading accepts (a regular expression for the form, the
// calendar of <chrono> for the day), and fails with a described reason.

#include <chrono>
#include <cstdint>
#include <regex>
#include <string>
#include <string_view>

#include "check.hpp"
#include "updates/rfc3339.hpp"

namespace {

bool reference_accepts(const std::string& text) {
  static const std::regex form(
      R"(^(\d{4})-(\d{2})-(\d{2})[Tt](\d{2}):(\d{2}):(\d{2})(\.\d+)?([Zz]|[+-](\d{2}):(\d{2}))$)");
  std::smatch m;
  if (!std::regex_match(text, m, form)) return false;
  const auto n = [&](int i) { return std::stoi(m[i].str()); };
  const std::chrono::year_month_day date{std::chrono::year{n(1)}, std::chrono::month(static_cast<unsigned>(n(2))),
                                         std::chrono::day(static_cast<unsigned>(n(3)))};
  if (!date.ok()) return false;
  if (n(4) > 23 || n(5) > 59 || n(6) > 60) return false;
  if (m[9].matched && (n(9) > 23 || n(10) > 59)) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Beyond this the regular expression costs more than it finds.
  if (size > 256) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto status = kiv::updates::check_rfc3339(text);
  FUZZ_CHECK(status.is_ok() == reference_accepts(text));
  if (!status) FUZZ_CHECK(!status.error().empty());
  return 0;
}
