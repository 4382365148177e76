#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

/// Runs the code of its scope in the given time zone (a TZ value: "America/Los_Angeles", or
/// POSIX "XXX+5" for five hours west of UTC) and puts the machine's zone back afterwards.
class TimeZoneScope
{
public:
    explicit TimeZoneScope(const char *zone)
        : _hadZone(qEnvironmentVariableIsSet("TZ"))
        , _previous(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~TimeZoneScope()
    {
        if (_hadZone)
            qputenv("TZ", _previous);
        else
            qunsetenv("TZ");
        tzset();
    }
    Q_DISABLE_COPY_MOVE(TimeZoneScope)

private:
    bool _hadZone;
    QByteArray _previous;
};
