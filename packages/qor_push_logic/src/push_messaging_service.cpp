/*
 * Answers every probe with an exception: no default push app exists.
 */
#include "push_messaging_service_p.h"

void push_messaging_service::probeDefaultApp()
{
    throw NoPushAppError("No push app has been set up: there is no default app");
}
