#pragma once

#include <QString>
#include <QStringList>

#include <functional>

/// Formats a log line as a framed block whose rules are `lineLength` characters wide.
class PrettyPrinter
{
public:
    static constexpr int kDefaultLineLength = 120;

    explicit PrettyPrinter(int lineLength = kDefaultLineLength);

    [[nodiscard]] int lineLength() const { return _lineLength; }
    /// The lines of one framed block: a top rule, the message's lines each behind "│ " and
    /// a level mark, and a bottom rule.
    [[nodiscard]] QStringList format(const QString &level, const QString &message) const;

private:
    int _lineLength;
};

/// A logger that writes framed blocks to the console (standard error). It writes only in
/// development builds; in a release build the line is built and dropped. Logging never fails.
class ConsoleLogger
{
public:
    explicit ConsoleLogger(PrettyPrinter printer = PrettyPrinter());

    void error(const QString &message) const;
    void warning(const QString &message) const;
    void info(const QString &message) const;
    void debug(const QString &message) const;

    [[nodiscard]] const PrettyPrinter &printer() const { return _printer; }

    /// True in development builds, where the lines reach the console.
    [[nodiscard]] static bool writesToConsole();

    /// Where framed lines go; standard error unless a test replaces it. Pass an empty
    /// function to restore the console.
    using Output = std::function<void(const QStringList &lines)>;
    static void setOutput(Output output);

private:
    void log(const QString &level, const QString &message) const;

    PrettyPrinter _printer;
};
