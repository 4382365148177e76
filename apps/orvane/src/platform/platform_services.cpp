#include "platform/platform_services.h"

#include "platform/geolocation_channel.h"

#include <orvane_engine/messenger.h>
#include <view_framework/scope.h>

#include <memory>

void publishPlatformServices(QWidget *view, Messenger *messenger)
{
    if (!view || !messenger)
        return;
    Scope *scope = Scope::of(view);
    scope->publish<Messenger>(messenger);
    // Without it the signature pad stamps every signature without a position.
    scope->own<PositionService>(std::make_unique<GeolocationChannel>(messenger));
}
