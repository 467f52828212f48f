#pragma once
// Result values for code that crosses GTK callbacks: no exceptions there.

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace kiv {

struct Error {
  std::string message;
};

// Success, or an error with its text.
class [[nodiscard]] Status {
 public:
  Status() = default;
  Status(Error error) : error_(std::move(error.message)) {}  // NOLINT: implicit on purpose
  static Status ok() { return {}; }

  bool is_ok() const { return !error_; }
  explicit operator bool() const { return is_ok(); }
  const std::string& error() const { return *error_; }

 private:
  std::optional<std::string> error_;
};

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::move(value)) {}  // NOLINT: implicit on purpose
  Result(Error error) : v_(std::move(error)) {}  // NOLINT: implicit on purpose

  bool is_ok() const { return v_.index() == 0; }
  explicit operator bool() const { return is_ok(); }
  T& value() { return std::get<0>(v_); }
  const T& value() const { return std::get<0>(v_); }
  const std::string& error() const { return std::get<1>(v_).message; }

 private:
  std::variant<T, Error> v_;
};

}  // namespace kiv
