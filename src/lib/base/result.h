// Result<T>: a value or an error text. Commands report expected failures
// (a missing folder, a name clash) this way instead of throwing. A Result is a
// plain value: it can be moved between threads, but is not shared.
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace tc {

// An error text, as it reaches the caller unchanged.
struct Error {
  std::string message;
  bool operator==(const Error&) const = default;
};

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : data_(std::in_place_index<0>, std::move(value)) {}
  Result(Error error) : data_(std::in_place_index<1>, std::move(error)) {}

  static Result failure(std::string message) {
    return Result(Error{std::move(message)});
  }

  bool ok() const { return data_.index() == 0; }
  explicit operator bool() const { return ok(); }

  // REQUIRES: ok()
  T& value() & { return std::get<0>(data_); }
  const T& value() const& { return std::get<0>(data_); }
  T&& value() && { return std::get<0>(std::move(data_)); }

  // REQUIRES: !ok()
  const std::string& error() const { return std::get<1>(data_).message; }

 private:
  std::variant<T, Error> data_;
};

}  // namespace tc
