#pragma once

#include <qor_shared_dependencies/console_logger.h>

#include <QString>
#include <QStringList>

/// Collects what every ConsoleLogger writes while it lives: one entry per logged message, its
/// framed lines joined by newlines. Restores the console when it goes.
class LogCapture
{
public:
    LogCapture()
    {
        ConsoleLogger::setOutput([this](const QStringList &lines) { _messages << lines.join(u'\n'); });
    }
    ~LogCapture() { ConsoleLogger::setOutput({}); }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    [[nodiscard]] const QStringList &messages() const { return _messages; }
    [[nodiscard]] qsizetype count() const { return _messages.size(); }
    /// True when exactly one message was logged and it contains `text`.
    [[nodiscard]] bool loggedOnce(const QString &text) const
    {
        return _messages.size() == 1 && _messages.first().contains(text);
    }
    void clear() { _messages.clear(); }

private:
    QStringList _messages;
};
