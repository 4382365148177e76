#include "view_framework/post_frame.h"

#include <QMetaObject>

void afterFrame(QObject *context, std::function<void()> work)
{
    if (!context || !work)
        return;
    // A queued call is an event posted behind the layout requests and updates already pending,
    // and Qt drops the events of an object that is deleted before they are delivered.
    QMetaObject::invokeMethod(context, std::move(work), Qt::QueuedConnection);
}
