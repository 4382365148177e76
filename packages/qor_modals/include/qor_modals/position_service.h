#pragma once

#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>

/// Whether the application may read the device's position.
enum class PermissionStatus { granted, denied, deniedForever, unavailable };

/// A position on the earth in degrees.
struct GeoPosition
{
    double latitude = 0;
    double longitude = 0;

    friend bool operator==(const GeoPosition &, const GeoPosition &) = default;
};

/// The device's location service as the views reach it. The application publishes one to the
/// view tree (Scope) once the platform's geolocation is wired; without one, views go on without
/// a position. Callers bound every wait themselves: an implementation may answer late or never.
class PositionService
{
public:
    virtual ~PositionService() = default;

    [[nodiscard]] virtual QCoro::Task<PermissionStatus> checkPermission() = 0;
    /// Asks the user; answers the status that results.
    [[nodiscard]] virtual QCoro::Task<PermissionStatus> requestPermission() = 0;
    /// The current position, or nothing when none was found within `timeLimit`.
    [[nodiscard]] virtual QCoro::Task<std::optional<GeoPosition>> currentPosition(
        std::chrono::milliseconds timeLimit)
        = 0;
};
