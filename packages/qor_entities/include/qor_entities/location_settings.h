#pragma once

#include <qor_entities/json_fwd.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class TransactionCC;

/// The relation settings of a location as its partner sees it: the reference name and numbers
/// the partner knows it by, automatic acceptance, the right to instruct shipping and carbon copies.
class LocationSettings
{
public:
    /// A record gives fromJson of it (logging and falling back to the placeholder on a bad
    /// record); anything else gives the placeholder.
    [[nodiscard]] static LocationSettings fromDynamic(const Json &value);
    /// Raises EntityMappingError on a malformed record.
    [[nodiscard]] static LocationSettings fromJson(const Json &record);
    /// No reference data, every flag false, no carbon copies. Every call gives the same object.
    [[nodiscard]] static LocationSettings placeholder();

    [[nodiscard]] const QString &id() const;
    [[nodiscard]] const QString &refName() const;
    [[nodiscard]] const QStringList &refNumber() const;
    [[nodiscard]] bool autoAcceptInboundShipments() const;
    [[nodiscard]] bool autoAcceptInboundShipmentsBack() const;
    [[nodiscard]] bool autoAcceptOutboundShipments() const;
    [[nodiscard]] bool autoAcceptOutboundShipmentsBack() const;
    [[nodiscard]] bool canInstructToShip() const;
    [[nodiscard]] bool canInstructToShipBack() const;
    [[nodiscard]] const QList<TransactionCC> &cc() const;

    /// Everything but the id.
    [[nodiscard]] Json toJson() const;

    [[nodiscard]] bool isSameObject(const LocationSettings &other) const { return d == other.d; }

private:
    struct Data;
    explicit LocationSettings(std::shared_ptr<const Data> data);
    std::shared_ptr<const Data> d;
};
