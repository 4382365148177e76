#pragma once

#include <orvane_engine/engine_export.h>

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

/// The two ends of the engine's named-message channels.
enum class ChannelSide {
    platform, ///< the plugins
    application, ///< the application module
};

/// One message: the method it names and its value. Values are JSON-like: null, bool, whole
/// numbers, doubles, texts, bytes, and lists and maps of these.
struct MethodCall
{
    QString method;
    QVariant arguments;
};

/// The answer to a message: a value, an error, or "not implemented" when nothing on the other
/// side knows the channel or the method.
class ORVANE_ENGINE_EXPORT MethodResult
{
public:
    enum class Kind { success, error, notImplemented };

    static MethodResult success(const QVariant &value = {});
    static MethodResult error(
        const QString &code, const QString &message = {}, const QVariant &details = {});
    static MethodResult notImplemented();

    [[nodiscard]] Kind kind() const { return _kind; }
    [[nodiscard]] bool isSuccess() const { return _kind == Kind::success; }
    [[nodiscard]] const QVariant &value() const { return _value; }
    [[nodiscard]] const QString &errorCode() const { return _errorCode; }
    [[nodiscard]] const QString &errorMessage() const { return _errorMessage; }
    [[nodiscard]] const QVariant &errorDetails() const { return _value; }

private:
    MethodResult(Kind kind, QVariant value, QString code, QString message);
    Kind _kind;
    QVariant _value;
    QString _errorCode;
    QString _errorMessage;
};

using ResultCallback = std::function<void(const MethodResult &)>;

/// Answers one message, once. Answering later, from another turn of the event loop, is fine;
/// a reply that is dropped unanswered answers "no-reply", so no caller waits forever.
class ORVANE_ENGINE_EXPORT MethodReply
{
public:
    MethodReply(MethodReply &&) noexcept;
    MethodReply &operator=(MethodReply &&) noexcept;
    MethodReply(const MethodReply &) = delete;
    MethodReply &operator=(const MethodReply &) = delete;
    ~MethodReply();

    void success(const QVariant &value = {});
    void error(const QString &code, const QString &message = {}, const QVariant &details = {});
    void notImplemented();
    /// Answers with `result`; a second answer is ignored.
    void answer(const MethodResult &result);

private:
    friend class Messenger;
    struct State;
    explicit MethodReply(std::shared_ptr<State> state);
    std::shared_ptr<State> _state;
};

using MethodHandler = std::function<void(const MethodCall &call, MethodReply reply)>;

/// The engine's message exchange between the application module and the plugins. Messages and
/// answers are delivered on a later turn of the event loop, in the order they were sent.
class ORVANE_ENGINE_EXPORT Messenger : public QObject
{
    Q_OBJECT

public:
    explicit Messenger(QObject *parent = nullptr);
    ~Messenger() override;

    /// Sets the handler of `channel` on `side`; an empty handler removes it.
    void setHandler(ChannelSide side, const QString &channel, MethodHandler handler);
    /// Sends `call` to the handler of `channel` on side `to`. `onResult` may be empty.
    void send(ChannelSide to, const QString &channel, const MethodCall &call,
        ResultCallback onResult = {});

    /// True for the values that may travel in a message.
    [[nodiscard]] static bool isMessageValue(const QVariant &value);

private:
    void deliver(ChannelSide to, const QString &channel, const MethodCall &call,
        const ResultCallback &onResult);
    QHash<QString, MethodHandler> _platformHandlers;
    QHash<QString, MethodHandler> _applicationHandlers;
};

/// One named channel seen from one side: handles the other side's messages and sends to it.
class ORVANE_ENGINE_EXPORT MethodChannel
{
public:
    MethodChannel(Messenger *messenger, const QString &name, ChannelSide side);

    [[nodiscard]] const QString &name() const { return _name; }
    void setMethodCallHandler(MethodHandler handler);
    void invokeMethod(
        const QString &method, const QVariant &arguments = {}, ResultCallback onResult = {});

private:
    QPointer<Messenger> _messenger;
    QString _name;
    ChannelSide _side;
};
