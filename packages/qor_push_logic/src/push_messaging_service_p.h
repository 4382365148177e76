#pragma once

#include <stdexcept>

// The platform's push-messaging service as far as this application uses it. Messaging works
// through a push app that the application sets up first; this application never sets one up,
// so there is no default app and no messaging handle to obtain.

/// Handle of the service's messaging for one push app.
class PushMessaging
{
};

/// Asked for the default push app when none has been set up.
class NoPushAppError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

namespace push_messaging_service {

/// Checks that the default push app exists; raises NoPushAppError when it does not.
void probeDefaultApp();

} // namespace push_messaging_service
