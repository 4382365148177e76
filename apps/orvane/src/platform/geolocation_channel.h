#pragma once

#include <qor_modals/position_service.h>

#include <QPointer>

#include <chrono>

class Messenger;

/// The application's end of the geolocation plugin's channel, as the views' position service.
/// Every answer is bounded: a plugin that is missing, fails or stays silent gives "unavailable"
/// or no position, never a wait without end.
class GeolocationChannel final : public PositionService
{
public:
    /// `replyLimit` bounds each permission message.
    explicit GeolocationChannel(
        Messenger *messenger, std::chrono::milliseconds replyLimit = std::chrono::seconds(10));

    [[nodiscard]] QCoro::Task<PermissionStatus> checkPermission() override;
    [[nodiscard]] QCoro::Task<PermissionStatus> requestPermission() override;
    [[nodiscard]] QCoro::Task<std::optional<GeoPosition>> currentPosition(
        std::chrono::milliseconds timeLimit) override;

private:
    QPointer<Messenger> _messenger;
    std::chrono::milliseconds _replyLimit;
};
