/*
 * Validates a date-time text from left to right in one pass, without building a time value.
 * check_rfc3339 drives a Reader whose position moves only over accepted characters, so a syntax
 * error can name the zero-based place where reading stopped. Range checks follow each number
 * directly, and the day check needs the year and month already read.
 */
#include "updates/rfc3339.hpp"

#include <string>

namespace kiv::updates {
namespace {

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  bool at_end() const { return pos_ >= text_.size(); }
  // The '\0' returned at the end matches no digit or expected separator, so truncated text fails
  // without reading out of bounds.
  char peek() const { return at_end() ? '\0' : text_[pos_]; }
  std::size_t pos() const { return pos_; }

  // `count` digits as a number, or -1.
  int digits(std::size_t count) {
    int value = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const char c = peek();
      if (c < '0' || c > '9') return -1;
      value = value * 10 + (c - '0');
      ++pos_;
    }
    return value;
  }
  bool accept(char c) {
    if (peek() != c) return false;
    ++pos_;
    return true;
  }
  // Takes an upper-case letter; adding the ASCII distance gives its lower-case form.
  bool accept_any_case(char c) { return accept(c) || accept(static_cast<char>(c + ('a' - 'A'))); }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

bool leap_year(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month must be 1 to 12, since it indexes the table; the caller checks this first. February
// 2024 gives 29 and February 2023 gives 28.
int days_in_month(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && leap_year(year) ? 29 : kDays[month - 1];
}

Error expected(const Reader& r, std::string_view what) {
  return Error{"expected " + std::string(what) + " at position " + std::to_string(r.pos())};
}

}  // namespace

Status check_rfc3339(std::string_view text) {
  Reader r(text);
  const int year = r.digits(4);
  if (year < 0) return expected(r, "a four-digit year");
  if (!r.accept('-')) return expected(r, "'-'");
  const int month = r.digits(2);
  if (month < 0) return expected(r, "a two-digit month");
  if (month < 1 || month > 12) return Error{"month out of range"};
  if (!r.accept('-')) return expected(r, "'-'");
  const int day = r.digits(2);
  if (day < 0) return expected(r, "a two-digit day");
  if (day < 1 || day > days_in_month(year, month)) return Error{"day out of range"};
  if (!r.accept_any_case('T')) return expected(r, "'T'");
  const int hour = r.digits(2);
  if (hour < 0) return expected(r, "a two-digit hour");
  if (hour > 23) return Error{"hour out of range"};
  if (!r.accept(':')) return expected(r, "':'");
  const int minute = r.digits(2);
  if (minute < 0) return expected(r, "two-digit minutes");
  if (minute > 59) return Error{"minute out of range"};
  if (!r.accept(':')) return expected(r, "':'");
  const int second = r.digits(2);
  if (second < 0) return expected(r, "two-digit seconds");
  if (second > 60) return Error{"second out of range"};  // 60: a leap second
  // A point needs at least one digit: "2024-05-01T12:30:00.Z" fails at position 20. Further digits
  // are read singly and dropped, so a long fraction cannot overflow the int.
  if (r.accept('.')) {
    if (r.digits(1) < 0) return expected(r, "a digit of the fraction");
    while (r.peek() >= '0' && r.peek() <= '9') r.digits(1);
  }
  if (!r.accept_any_case('Z')) {
    // The sign is consumed but not kept, because only the offset's form and range matter.
    if (!r.accept('+') && !r.accept('-')) return expected(r, "'Z' or a UTC offset");
    const int offsetHours = r.digits(2);
    if (offsetHours < 0) return expected(r, "two-digit offset hours");
    if (offsetHours > 23) return Error{"offset hour out of range"};
    if (!r.accept(':')) return expected(r, "':'");
    const int offsetMinutes = r.digits(2);
    if (offsetMinutes < 0) return expected(r, "two-digit offset minutes");
    if (offsetMinutes > 59) return Error{"offset minute out of range"};
  }
  if (!r.at_end()) return Error{"unexpected trailing characters at position " + std::to_string(r.pos())};
  return Status::ok();
}

}  // namespace kiv::updates
