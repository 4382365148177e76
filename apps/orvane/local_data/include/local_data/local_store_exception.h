#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

/// A failure of the local mapping store that reaches its caller, such as a record that could
/// not be inserted or a table that could not be read.
class LocalStoreException : public std::exception
{
public:
    /// `reason` tells the user why, in a sentence of its own ("The local store … is locked by
    /// another program …"); what() is the message followed by it.
    explicit LocalStoreException(QString message, QString reason = {});

    [[nodiscard]] const QString &message() const { return _message; }
    [[nodiscard]] const QString &reason() const { return _reason; }
    /// "Exception: " followed by the message.
    [[nodiscard]] QString toString() const;
    [[nodiscard]] const char *what() const noexcept override { return _what.constData(); }

private:
    QString _message;
    QString _reason;
    QByteArray _what;
};

/// A stored row that cannot be read into its record: a required column is null or a date does
/// not parse.
class RecordMappingException : public LocalStoreException
{
public:
    using LocalStoreException::LocalStoreException;
};
