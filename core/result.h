// The one result type of every operation that can fail: a value, or an error that says why.
#pragma once

#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace stubsmith {

/// Why an operation failed. `message` is for people; `line` and `column` (from 1, 0 when
/// they do not apply) say where in the input; `detail` adds what the message leaves out, such
/// as the system's reason or the text that was refused.
struct Error {
    Error() = default;
    explicit Error(std::string text, int atLine = 0, int atColumn = 0, std::string more = {})
        : message(std::move(text)), line(atLine), column(atColumn), detail(std::move(more)) {}

    std::string message;
    int line = 0;
    int column = 0;
    std::string detail;

    /// The message, then the detail in parentheses when there is one.
    std::string Describe() const {
        return detail.empty() ? message : message + " (" + detail + ")";
    }

    bool operator==(const Error&) const = default;
};

/// A value of type T, or the Error that prevented it. Converts implicitly from either, so a
/// function returns `value` or `Error{...}` alike.
template <typename T>
class [[nodiscard]] Result {
    static_assert(!std::is_convertible_v<Error, T>, "a Result cannot hold an Error as its value");

  public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    /// The value; only when ok().
    T& value() & { return std::get<0>(state_); }
    const T& value() const& { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    /// The error; only when !ok().
    const Error& error() const { return std::get<1>(state_); }
    Error& error() { return std::get<1>(state_); }

  private:
    std::variant<T, Error> state_;
};

/// The result of an operation that gives nothing but success.
template <>
class [[nodiscard]] Result<void> {
  public:
    Result() = default;
    Result(Error error) : error_(std::move(error)), ok_(false) {}

    bool ok() const { return ok_; }
    explicit operator bool() const { return ok_; }

    /// The error; only when !ok().
    const Error& error() const { return error_; }
    Error& error() { return error_; }

  private:
    Error error_;
    bool ok_ = true;
};

}  // namespace stubsmith
