#pragma once

#include <QString>

#include <optional>
#include <utility>

/// A value or the words of what went wrong, for operations that fail without an exception.
template<typename T>
class Result
{
public:
    Result(T value) // NOLINT(google-explicit-constructor): a value is a success
        : _value(std::move(value))
    {
    }
    static Result failure(QString message)
    {
        Result r;
        r._error = std::move(message);
        return r;
    }

    [[nodiscard]] bool ok() const { return _value.has_value(); }
    explicit operator bool() const { return ok(); }
    [[nodiscard]] const T &value() const & { return *_value; }
    [[nodiscard]] T &value() & { return *_value; }
    [[nodiscard]] T &&value() && { return std::move(*_value); }
    [[nodiscard]] const QString &error() const { return _error; }

private:
    Result() = default;
    std::optional<T> _value;
    QString _error;
};
