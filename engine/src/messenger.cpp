/*
 * Carries named messages between the plugins and the application module, and the answers back,
 * over Qt's event queue. A channel's invokeMethod goes through send, which queues deliver; that
 * looks up the handler, hands it a reply, and the answer reaches the caller's callback on a
 * further turn. Reply and delivery share one State, which lets only the first answer through and
 * turns a dropped reply into an error. Because the lookup happens at delivery, a handler set after
 * send but before that turn still gets the message.
 */
#include <orvane_engine/messenger.h>

#include "engine_log_p.h"

#include <QMetaObject>
#include <QMetaType>

#include <algorithm>
#include <exception>

using namespace Qt::StringLiterals;

MethodResult::MethodResult(Kind kind, QVariant value, QString code, QString message)
    : _kind(kind)
    , _value(std::move(value))
    , _errorCode(std::move(code))
    , _errorMessage(std::move(message))
{ }

MethodResult MethodResult::success(const QVariant &value)
{
    return MethodResult(Kind::success, value, {}, {});
}

MethodResult MethodResult::error(
    const QString &code, const QString &message, const QVariant &details)
{
    return MethodResult(Kind::error, details, code, message);
}

MethodResult MethodResult::notImplemented()
{
    return MethodResult(Kind::notImplemented, {}, {}, {});
}

// Held by the reply and, during delivery, by deliver too, which can therefore still answer after
// the handler threw or dropped its reply.
struct MethodReply::State
{
    QPointer<Messenger> messenger;
    ResultCallback onResult;
    bool answered = false;
    // While the handler runs, the delivery decides what an unanswered reply means.
    bool inHandler = false;

    void dropped()
    {
        if (!inHandler)
            answer(MethodResult::error(u"no-reply"_s, u"the handler gave no answer"_s));
    }

    void answer(const MethodResult &result)
    {
        if (answered)
            return;
        // Set before the early return, so the first answer counts even when nobody listens for it.
        answered = true;
        if (!messenger || !onResult)
            return;
        // Error details are checked too, since value() returns them: an error whose details cannot
        // travel arrives as invalid-result.
        const MethodResult checked = Messenger::isMessageValue(result.value())
            ? result
            : MethodResult::error(
                u"invalid-result"_s, u"the answer holds a value that cannot travel in a message"_s);
        // Answers arrive on a later turn, like the messages themselves.
        QMetaObject::invokeMethod(
            messenger, [callback = std::move(onResult), checked] { callback(checked); },
            Qt::QueuedConnection);
    }
};

MethodReply::MethodReply(std::shared_ptr<State> state)
    : _state(std::move(state))
{ }
MethodReply::MethodReply(MethodReply &&) noexcept = default;
MethodReply &MethodReply::operator=(MethodReply &&other) noexcept
{
    // Without this test, assigning a reply to itself would answer no-reply for a message still
    // open. An overwritten reply counts as dropped.
    if (this != &other) {
        if (_state)
            _state->dropped();
        _state = std::move(other._state);
    }
    return *this;
}

MethodReply::~MethodReply()
{
    // Null after a move, so a moved-from reply reports nothing.
    if (_state)
        _state->dropped();
}

void MethodReply::success(const QVariant &value)
{
    answer(MethodResult::success(value));
}

void MethodReply::error(const QString &code, const QString &message, const QVariant &details)
{
    answer(MethodResult::error(code, message, details));
}

void MethodReply::notImplemented()
{
    answer(MethodResult::notImplemented());
}

void MethodReply::answer(const MethodResult &result)
{
    if (_state)
        _state->answer(result);
}

Messenger::Messenger(QObject *parent)
    : QObject(parent)
{ }
Messenger::~Messenger() = default;

void Messenger::setHandler(ChannelSide side, const QString &channel, MethodHandler handler)
{
    auto &handlers = side == ChannelSide::platform ? _platformHandlers : _applicationHandlers;
    if (handler)
        handlers.insert(channel, std::move(handler));
    else
        handlers.remove(channel);
}

void Messenger::send(
    ChannelSide to, const QString &channel, const MethodCall &call, ResultCallback onResult)
{
    // Queued even on the same thread, so send returns before the handler runs. Qt discards the
    // call if the messenger is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this, to, channel, call, onResult = std::move(onResult)] {
            deliver(to, channel, call, onResult);
        },
        Qt::QueuedConnection);
}

void Messenger::deliver(
    ChannelSide to, const QString &channel, const MethodCall &call, const ResultCallback &onResult)
{
    auto state = std::make_shared<MethodReply::State>();
    state->messenger = this;
    state->onResult = onResult;
    MethodReply reply(state);

    if (!isMessageValue(call.arguments)) {
        reply.error(u"invalid-arguments"_s, u"the message holds a value that cannot travel"_s);
        return;
    }
    const auto &handlers = to == ChannelSide::platform ? _platformHandlers : _applicationHandlers;
    const auto found = handlers.constFind(channel);
    if (found == handlers.constEnd()) {
        reply.notImplemented();
        return;
    }
    // A copy: the handler may replace itself.
    const MethodHandler handler = found.value();
    // Set before the call because a reply the handler does not keep is destroyed before the code
    // below runs; its destructor must stay silent, or a throwing handler would be reported as
    // no-reply instead of handler-failed.
    state->inHandler = true;
    try {
        handler(call, std::move(reply));
    } catch (const std::exception &error) {
        qCWarning(lcEngine) << "handler of" << channel << call.method << "failed:" << error.what();
        state->answer(MethodResult::error(u"handler-failed"_s, QString::fromUtf8(error.what())));
    } catch (...) {
        qCWarning(lcEngine) << "handler of" << channel << call.method << "failed";
        state->answer(MethodResult::error(u"handler-failed"_s));
    }
    // Cleared first, because dropped() does nothing while it is set. A count of 1 means only this
    // function holds the state; a kept reply makes it 2 and is answered later, at the latest by
    // its destructor.
    state->inHandler = false;
    // Nobody kept the reply to answer later.
    if (state.use_count() == 1)
        state->dropped();
}

bool Messenger::isMessageValue(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::QStringList:
        return true;
    case QMetaType::QVariantList: {
        const QVariantList list = value.toList();
        // Nested values count: a list of 1 and a map holding a QDate fails through the map, while
        // an empty list passes.
        return std::all_of(list.cbegin(), list.cend(), &Messenger::isMessageValue);
    }
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        return std::all_of(map.cbegin(), map.cend(), &Messenger::isMessageValue);
    }
    default:
        return false;
    }
}

MethodChannel::MethodChannel(Messenger *messenger, const QString &name, ChannelSide side)
    : _messenger(messenger)
    , _name(name)
    , _side(side)
{ }

void MethodChannel::setMethodCallHandler(MethodHandler handler)
{
    if (_messenger)
        _messenger->setHandler(_side, _name, std::move(handler));
}

void MethodChannel::invokeMethod(
    const QString &method, const QVariant &arguments, ResultCallback onResult)
{
    const ChannelSide other
        = _side == ChannelSide::platform ? ChannelSide::application : ChannelSide::platform;
    // Once the messenger is gone, nothing is sent and onResult is not called.
    if (_messenger)
        _messenger->send(other, _name, MethodCall {method, arguments}, std::move(onResult));
}
