#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

/// A failure of the local mapping store that reaches its caller, such as a record that could
/// not be inserted.
class LocalStoreException : public std::exception
{
public:
    explicit LocalStoreException(QString message);

    [[nodiscard]] const QString &message() const { return _message; }
    /// "Exception: " followed by the message.
    [[nodiscard]] QString toString() const;
    [[nodiscard]] const char *what() const noexcept override { return _what.constData(); }

private:
    QString _message;
    QByteArray _what;
};

/// A stored row that cannot be read into its record: a required column is null or a date does
/// not parse.
class RecordMappingException : public LocalStoreException
{
public:
    using LocalStoreException::LocalStoreException;
};
