#pragma once

#include <memory>
#include <string>
#include <utility>
#include <variant>

namespace velmora {

// The bootstrap's single failure representation: a message and an optional
// cause. Reporting shows only `message()`, never the chain.
class Error {
 public:
  explicit Error(std::string message) : message_(std::move(message)) {}
  Error(std::string message, Error cause)
      : message_(std::move(message)), cause_(std::make_shared<const Error>(std::move(cause))) {}

  // An operating-system failure: the system's own text, then " (os error N)".
  static Error os(std::string_view system_text, long code) {
    return Error(std::string(system_text) + " (os error " + std::to_string(code) + ")");
  }

  const std::string& message() const { return message_; }
  const Error* cause() const { return cause_.get(); }

  // The same error with " at path " + path appended to its message.
  Error at_path(std::string_view path) const {
    Error copy = *this;
    copy.message_ += " at path ";
    copy.message_ += path;
    return copy;
  }

 private:
  std::string message_;
  std::shared_ptr<const Error> cause_;
};

// A value or one Error. Kept small: C++20 has no std::expected.
template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

  const Error& error() const { return std::get<1>(state_); }

 private:
  std::variant<T, Error> state_;
};

// Success without a value.
struct Ok {};
using Status = Result<Ok>;

}  // namespace velmora
