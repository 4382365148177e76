#include "qor_push_logic/firebase_client.h"

#include "push_messaging_service_p.h"

#include <qor_shared_dependencies/console_logger.h>

#include <exception>

using namespace Qt::StringLiterals;

FirebaseClient::FirebaseClient(QObject *parent)
    : ChangeNotifier(parent)
{
    try {
        push_messaging_service::probeDefaultApp();
    } catch (const std::exception &e) {
        ConsoleLogger().error(u"Push messaging is not available: "_s + QString::fromUtf8(e.what()));
    }
}

FirebaseClient::~FirebaseClient() = default;

QCoro::Task<> FirebaseClient::initializeMessaging()
{
    // Without a push app there is nothing to register with the service.
    if (!_hasFirebaseInstance)
        co_return;
}

QCoro::Task<> FirebaseClient::disposeMessaging()
{
    // Without a push app no push token was ever registered, so none is dropped.
    if (!_hasFirebaseInstance)
        co_return;
}
