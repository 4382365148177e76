/*
 * Answers position requests in tests without a real device: requestUpdate counts the call, and a
 * timer then answers with the signal that fits the Outcome given at construction. Since the answer
 * comes from a timer, the thread needs a running event loop to receive it.
 */
#pragma once

#include <QDateTime>
#include <QGeoPositionInfoSource>
#include <QTimer>

/// A position source that answers each request as the test chose, a moment later, as a
/// platform's would; it counts the requests it was asked.
class ScriptedPositionSource final : public QGeoPositionInfoSource
{
public:
    enum class Outcome { position, invalidPosition, denied, timeout, silent };

    ScriptedPositionSource(Outcome outcome, QObject *parent)
        : QGeoPositionInfoSource(parent)
        , _outcome(outcome)
    { }

    /// The position a request answers with (Outcome::position).
    QGeoPositionInfo position {
        QGeoCoordinate(52.37, 4.9), QDateTime::fromMSecsSinceEpoch(1700000000000)};
    int requests = 0;

    QGeoPositionInfo lastKnownPosition(bool) const override { return {}; }
    PositioningMethods supportedPositioningMethods() const override
    {
        return AllPositioningMethods;
    }
    int minimumUpdateInterval() const override { return 0; }
    Error error() const override { return _error; }
    void startUpdates() override { }
    void stopUpdates() override { }
    void requestUpdate(int) override
    {
        ++requests;
        // The source is the timer's context object, so destroying it before the timer fires drops
        // the answer instead of running the lambda on a dead object.
        QTimer::singleShot(1, this, [this] {
            switch (_outcome) {
            case Outcome::position:
                Q_EMIT positionUpdated(position);
                break;
            case Outcome::invalidPosition:
                // A default coordinate is invalid, so isValid() is false although the timestamp is
                // good.
                Q_EMIT positionUpdated(QGeoPositionInfo(QGeoCoordinate(), position.timestamp()));
                break;
            case Outcome::denied:
                fail(AccessError);
                break;
            case Outcome::timeout:
                fail(UpdateTimeoutError);
                break;
            case Outcome::silent:
                break;
            }
        });
    }

private:
    void fail(Error error)
    {
        // Stored before the signal, so a slot that calls error() already reads the new value.
        _error = error;
        Q_EMIT errorOccurred(error);
    }

    Outcome _outcome;
    Error _error = NoError;
};
