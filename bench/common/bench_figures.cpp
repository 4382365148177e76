/*
 * Reduces samples to summary figures by sorting a by-value copy, so the caller's order is kept,
 * and reads the process's own memory counters from the /proc status text.
 */
#include "bench_figures.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>

namespace bench_figures {

Figures figuresOf(std::vector<double> values)
{
    if (values.empty())
        return {};
    std::sort(values.begin(), values.end());
    // An even count takes the upper middle: 1, 2, 3, 4 picks index 2, giving 3.
    return {values[values.size() / 2], values.back()};
}

Spread spreadOf(std::vector<double> values)
{
    if (values.empty())
        return {};
    std::sort(values.begin(), values.end());
    return {values.front(), values[values.size() / 2], values.back(), int(values.size())};
}

namespace {

// One "Name:  1234 kB" line of /proc/self/status, in KiB; -1 where it cannot be read.
long statusFieldKb(const QByteArray &name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // The colon check stops a name matching a longer field that begins with it; "VmHWM:   1234
        // kB" trims to "1234 kB" and yields 1234.
        if (line.startsWith(name) && line.mid(name.size()).startsWith(':'))
            return line.mid(name.size() + 1).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

} // namespace

long peakMemoryKb()
{
    return statusFieldKb("VmHWM");
}

long currentMemoryKb()
{
    return statusFieldKb("VmRSS");
}

} // namespace bench_figures
