/*
 * Turns a message into a framed block and passes it to a replaceable output or, in development
 * builds, to standard error. The level methods only choose the mark; log formats the block and
 * then delivers it under a mutex, so blocks from different threads do not mix. Output and mutex
 * belong to the process, so setOutput affects every logger.
 */
#include "qor_shared_dependencies/console_logger.h"

#include <QMutex>

#include <cstdio>

namespace {

QMutex &outputMutex()
{
    static QMutex mutex;
    return mutex;
}

ConsoleLogger::Output &customOutput()
{
    static ConsoleLogger::Output output;
    return output;
}

void writeToStderr(const QStringList &lines)
{
    for (const QString &line : lines) {
        const QByteArray bytes = line.toUtf8();
        std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
        std::fputc('\n', stderr);
    }
    std::fflush(stderr);
}

} // namespace

// At least 1, since format subtracts one for the corner; a length of 0 leaves just the corner.
PrettyPrinter::PrettyPrinter(int lineLength)
    : _lineLength(lineLength > 1 ? lineLength : 1)
{
}

QStringList PrettyPrinter::format(const QString &level, const QString &message) const
{
    const QString rule = QString(_lineLength - 1, u'─');
    QStringList lines;
    lines.reserve(4);
    lines << u'┌' + rule;
    // An empty message still gives one empty line, so a block has at least three lines.
    const QStringList messageLines = message.split(u'\n');
    bool first = true;
    for (const QString &line : messageLines) {
        if (first)
            lines << u"│ " + level + u' ' + line;
        else
            lines << u"│ " + line;
        first = false;
    }
    lines << u'└' + rule;
    return lines;
}

ConsoleLogger::ConsoleLogger(PrettyPrinter printer)
    : _printer(printer)
{
}

bool ConsoleLogger::writesToConsole()
{
#ifdef ORVANE_DEVELOPMENT_BUILD
    return true;
#else
    return false;
#endif
}

void ConsoleLogger::setOutput(Output output)
{
    QMutexLocker lock(&outputMutex());
    customOutput() = std::move(output);
}

void ConsoleLogger::error(const QString &message) const
{
    log(QStringLiteral("ERROR"), message);
}

void ConsoleLogger::warning(const QString &message) const
{
    log(QStringLiteral("WARNING"), message);
}

void ConsoleLogger::info(const QString &message) const
{
    log(QStringLiteral("INFO"), message);
}

void ConsoleLogger::debug(const QString &message) const
{
    log(QStringLiteral("DEBUG"), message);
}

void ConsoleLogger::log(const QString &level, const QString &message) const
{
    const QStringList lines = _printer.format(level, message);
    QMutexLocker lock(&outputMutex());
    // The output runs with the mutex held, so it must not log or call setOutput: the mutex is not
    // recursive. It receives lines in release builds too.
    if (customOutput()) {
        customOutput()(lines);
        return;
    }
    if (writesToConsole())
        writeToStderr(lines);
}
