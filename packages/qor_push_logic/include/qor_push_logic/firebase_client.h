#pragma once

#include <qor_core_support/change_notifier.h>
#include <qor_push_client/push_client.h>

#include <QCoro/QCoroTask>

#include <QString>

#include <memory>
#include <optional>

class PushMessaging;

/// The application's push-messaging client. Push messaging is never set up in this
/// application, so the client stays inactive: construction logs that no push app exists, and
/// starting and stopping messaging complete at once without a request.
class FirebaseClient : public ChangeNotifier
{
    Q_OBJECT
public:
    /// Never fails.
    explicit FirebaseClient(QObject *parent = nullptr);
    ~FirebaseClient() override;
    Q_DISABLE_COPY_MOVE(FirebaseClient)

    /// Run once start-up has loaded the session data.
    [[nodiscard]] QCoro::Task<> initializeMessaging();
    /// Run when start-up finds no session token.
    [[nodiscard]] QCoro::Task<> disposeMessaging();

private:
    std::optional<PushClient> _pushClient;
    std::shared_ptr<PushMessaging> _messaging;
    bool _hasFirebaseInstance = false;
    QString _fcmToken;
};
