/*
 * Answers permission and position requests from a Qt position source that is made on first use.
 * Position requests are asynchronous: `requestPosition` stores the reply in `_waiting`, and the
 * source's signal later leads to `answerPosition` or `answerError`, which answer all stored
 * replies through `answerAll`. Permission questions are answered at once from the source's error
 * state. The registrar adopts the plugin object, while the channel handler holds only a weak
 * pointer to it.
 */
#include <geolocation_plugin/geolocation_plugin.h>

#include <QGeoPositionInfoSource>
#include <QPointer>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int defaultTimeLimitMs = 30000;

class GeolocationPlugin final : public QObject
{
public:
    GeolocationPlugin(PluginRegistrar *registrar, PositionSourceFactory factory)
        : _factory(std::move(factory))
    {
        MethodChannel channel(
            registrar->messenger(), QString(geolocationChannelName), ChannelSide::platform);
        // The handler stays with the messenger and may be called after this object is destroyed;
        // the QPointer is null then.
        QPointer<GeolocationPlugin> self = this;
        channel.setMethodCallHandler([self](const MethodCall &call, MethodReply reply) {
            if (!self) {
                reply.notImplemented();
                return;
            }
            self->handle(call, std::move(reply));
        });
    }

private:
    void handle(const MethodCall &call, MethodReply reply)
    {
        if (call.method == u"checkPermission"_s || call.method == u"requestPermission"_s) {
            reply.success(permission());
        } else if (call.method == u"getCurrentPosition"_s) {
            requestPosition(call.arguments.toMap(), std::move(reply));
        } else {
            reply.notImplemented();
        }
    }

    QGeoPositionInfoSource *source()
    {
        // The flag is set even when the factory gives null, so a system without a source is asked
        // once and not on every call.
        if (!_sourceMade) {
            _sourceMade = true;
            _source = _factory ? _factory(this) : nullptr;
            if (_source) {
                connect(_source, &QGeoPositionInfoSource::positionUpdated, this,
                    &GeolocationPlugin::answerPosition);
                connect(_source, &QGeoPositionInfoSource::errorOccurred, this,
                    &GeolocationPlugin::answerError);
            }
        }
        return _source;
    }

    // Both permission methods end here. Only an access error counts as denied; after a timeout the
    // answer is still "granted".
    QString permission()
    {
        QGeoPositionInfoSource *positions = source();
        if (!positions)
            return u"unavailable"_s;
        if (positions->error() == QGeoPositionInfoSource::AccessError)
            return u"denied"_s;
        return u"granted"_s;
    }

    void requestPosition(const QVariantMap &arguments, MethodReply reply)
    {
        QGeoPositionInfoSource *positions = source();
        if (!positions) {
            reply.error(u"unavailable"_s, u"no position source on this system"_s);
            return;
        }
        // A missing, non-numeric, zero or negative limit falls back to 30000 ms.
        bool valid = false;
        int timeLimit = arguments.value(u"timeLimitMs"_s).toInt(&valid);
        if (!valid || timeLimit <= 0)
            timeLimit = defaultTimeLimitMs;
        // The reply is stored before the update is requested, so a source that signals at once
        // finds it. A caller that joins a pending request shares the first caller's time limit.
        _waiting.push_back(std::move(reply));
        // One request serves every caller waiting for the next position.
        if (_waiting.size() == 1)
            positions->requestUpdate(timeLimit);
    }

    void answerPosition(const QGeoPositionInfo &info)
    {
        QVariantMap position {{u"latitude"_s, info.coordinate().latitude()},
            {u"longitude"_s, info.coordinate().longitude()},
            {u"altitude"_s, info.coordinate().altitude()},
            {u"timestamp"_s, info.timestamp().toMSecsSinceEpoch()}};
        // Without a reported accuracy the key is left out instead of carrying a made-up value.
        if (info.hasAttribute(QGeoPositionInfo::HorizontalAccuracy))
            position.insert(u"accuracy"_s, info.attribute(QGeoPositionInfo::HorizontalAccuracy));
        answerAll([&position](MethodReply &reply) { reply.success(position); });
    }

    void answerError(QGeoPositionInfoSource::Error error)
    {
        if (error == QGeoPositionInfoSource::NoError)
            return;
        const bool denied = error == QGeoPositionInfoSource::AccessError;
        answerAll([denied](MethodReply &reply) {
            if (denied)
                reply.error(u"denied"_s, u"access to the position was denied"_s);
            else
                reply.error(u"unavailable"_s, u"no position could be found"_s);
        });
    }

    template<typename Answer>
    void answerAll(Answer answer)
    {
        // The list is emptied before anyone is answered, so a request that arrives during the
        // answers counts as the first of a new round and starts its own update.
        std::vector<MethodReply> waiting = std::move(_waiting);
        _waiting.clear();
        for (MethodReply &reply : waiting)
            answer(reply);
    }

    PositionSourceFactory _factory;
    // Not deleted here: the factory gets this object as the parent for the source.
    QGeoPositionInfoSource *_source = nullptr;
    bool _sourceMade = false;
    std::vector<MethodReply> _waiting;
};

} // namespace

void registerGeolocationPlugin(PluginRegistrar *registrar)
{
    registerGeolocationPlugin(registrar,
        [](QObject *parent) { return QGeoPositionInfoSource::createDefaultSource(parent); });
}

void registerGeolocationPlugin(PluginRegistrar *registrar, PositionSourceFactory factory)
{
    if (!registrar)
        return;
    registrar->adopt(std::make_unique<GeolocationPlugin>(registrar, std::move(factory)));
}
