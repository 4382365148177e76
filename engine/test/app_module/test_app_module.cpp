// A small application module for the engine's, the hosts' and the plugins' tests. It shows a
// label, records what the drop plugin reports, and offers a driver channel through which a
// test sends messages to the plugins from the application's side.

#include <orvane_engine/app_module.h>

#include <QLabel>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Shared by the two channel handlers, each of which holds a shared_ptr to it, so it outlives the
// entry function that fills it.
struct ModuleState
{
    AppModuleContext context;
    // One map with "method" and "arguments" per call on the drop channel, in order of arrival;
    // nothing clears it.
    QVariantList dropEvents;
};

// Flattens a plugin's result into a plain map that can travel back as the value of a successful
// driver reply. A plugin error thus reaches the test as a success whose value has the kind
// "error", apart from a failure of the driver channel itself.
QVariantMap resultToMap(const MethodResult &result)
{
    switch (result.kind()) {
    case MethodResult::Kind::success:
        return {{u"kind"_s, u"success"_s}, {u"value"_s, result.value()}};
    case MethodResult::Kind::error:
        return {{u"kind"_s, u"error"_s}, {u"code"_s, result.errorCode()},
            {u"message"_s, result.errorMessage()}, {u"details"_s, result.errorDetails()}};
    case MethodResult::Kind::notImplemented:
        break;
    }
    // Stands after the switch so that every path returns a map.
    return {{u"kind"_s, u"notImplemented"_s}};
}

} // namespace

ORVANE_APP_MODULE_ENTRY
{
    auto state = std::make_shared<ModuleState>();
    state->context = context;

    auto *layout = new QVBoxLayout(context.view);
    layout->addWidget(new QLabel(u"test module"_s, context.view));

    context.messenger->setHandler(ChannelSide::application, u"orvane_test/driver"_s,
        [state](const MethodCall &call, MethodReply reply) {
            if (call.method == u"arguments"_s) {
                reply.success(state->context.arguments);
            } else if (call.method == u"assetsPath"_s) {
                reply.success(state->context.assetsPath);
            } else if (call.method == u"dropEvents"_s) {
                reply.success(state->dropEvents);
            } else if (call.method == u"call"_s) {
                const QVariantMap request = call.arguments.toMap();
                // The plugin's answer comes through a callback, so the reply has to outlive this
                // handler. Shared ownership also lets the lambda that holds it be copied.
                auto pending = std::make_shared<MethodReply>(std::move(reply));
                state->context.messenger->send(ChannelSide::platform,
                    request.value(u"channel"_s).toString(),
                    MethodCall {
                        request.value(u"method"_s).toString(), request.value(u"arguments"_s)},
                    [pending](
                        const MethodResult &result) { pending->success(resultToMap(result)); });
            } else {
                reply.notImplemented();
            }
        });

    context.messenger->setHandler(ChannelSide::application, u"orvane/drop"_s,
        [state](const MethodCall &call, MethodReply reply) {
            // Recorded before the reply, so a sender that has its answer can already read the
            // event through "dropEvents".
            state->dropEvents.append(
                QVariantMap {{u"method"_s, call.method}, {u"arguments"_s, call.arguments}});
            reply.success();
        });
}
