#pragma once

#include <qor_modals/position_service.h>

#include <QString>

#include <optional>

class DateTime;

/// A coordinate in its shortest decimal form that reads back as the same number, with at least
/// one digit after the point ("52.0") and in exponent form below 0.000001 or from 1e21 on
/// ("5e-7", "1e+21").
[[nodiscard]] QString coordinateText(double value);

/// The text stamped on a signature: "Signed ", the local date and time with milliseconds (and
/// microseconds when there are any), a blank line, then latitude and longitude ("null null"
/// without a position).
[[nodiscard]] QString signatureStampText(
    const DateTime &time, const std::optional<GeoPosition> &position);
