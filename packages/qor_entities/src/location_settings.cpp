/*
 * Turns a location's settings record into an object over shared data, and back into JSON.
 * fromDynamic hands any value to entity_reading::readRecord together with fromJson and
 * placeholder, and fromJson fills a Data that it then passes on as a pointer to const. From there
 * on the accessors and toJson only read it, so fields have to be set before the object is built.
 */
#include "qor_entities/location_settings.h"

#include <qor_entities/json.h>

#include "qor_entities/transaction_cc.h"
#include "qor_entities/transporter.h"

#include "entity_reading_p.h"

using namespace Qt::StringLiterals;

struct LocationSettings::Data
{
    QString id;
    QString refName;
    QStringList refNumber;
    // The false defaults, with the empty texts and lists, are what placeholder() reports.
    bool autoAcceptInboundShipments = false;
    bool autoAcceptInboundShipmentsBack = false;
    bool autoAcceptOutboundShipments = false;
    bool autoAcceptOutboundShipmentsBack = false;
    bool canInstructToShip = false;
    bool canInstructToShipBack = false;
    QList<TransactionCC> cc;
};

LocationSettings::LocationSettings(std::shared_ptr<const Data> data)
    : d(std::move(data))
{
}

LocationSettings LocationSettings::fromDynamic(const Json &value)
{
    return entity_reading::readRecord(
        value, &fromJson, &placeholder, entity_reading::withRecord(u"Can not map Related: "_s));
}

LocationSettings LocationSettings::fromJson(const Json &record)
{
    using namespace json_read;
    auto data = std::make_shared<Data>();
    data->id = optionalText(record, "_id");
    data->refName = optionalText(record, "refName");
    // The two shapes are read with different strictness: list elements go through textForm, so
    // [12, "A"] gives "12" and "A", while a bare 12 raises. When find gives nothing the list stays
    // empty.
    if (const Json *refNumber = find(record, "refNumber")) {
        if (refNumber->is_array()) {
            for (const Json &number : *refNumber)
                data->refNumber << textForm(number);
        } else {
            // A single reference number comes as a bare text; any other kind raises.
            data->refNumber << text(*refNumber);
        }
    }
    data->autoAcceptInboundShipments = optionalBool(record, "autoAcceptInboundShipments");
    data->autoAcceptInboundShipmentsBack = optionalBool(record, "autoAcceptInboundShipmentsBack");
    data->autoAcceptOutboundShipments = optionalBool(record, "autoAcceptOutboundShipments");
    data->autoAcceptOutboundShipmentsBack = optionalBool(record, "autoAcceptOutboundShipmentsBack");
    data->canInstructToShip = optionalBool(record, "canInstructToShip");
    data->canInstructToShipBack = optionalBool(record, "canInstructToShipBack");
    data->cc = entity_reading::listOf(record, "cc", &TransactionCC::fromDynamic);
    // Not kept, but a bad one is still logged by its reader.
    if (const Json *transporter = find(record, "defaultTransporter"))
        (void)Transporter::fromDynamic(*transporter);
    // The pointer becomes one to const Data here, so nothing can be filled in after this line.
    return LocationSettings(std::move(data));
}

LocationSettings LocationSettings::placeholder()
{
    // Built once, on the first call, which the language makes safe between threads. Callers get
    // copies over the same Data.
    static const LocationSettings settings(std::make_shared<const Data>());
    return settings;
}

// The reference points into the shared Data, so it must not outlive the last object holding that
// Data. The same goes for the other accessors that return references.
const QString &LocationSettings::id() const
{
    return d->id;
}
const QString &LocationSettings::refName() const
{
    return d->refName;
}
const QStringList &LocationSettings::refNumber() const
{
    return d->refNumber;
}
bool LocationSettings::autoAcceptInboundShipments() const
{
    return d->autoAcceptInboundShipments;
}
bool LocationSettings::autoAcceptInboundShipmentsBack() const
{
    return d->autoAcceptInboundShipmentsBack;
}
bool LocationSettings::autoAcceptOutboundShipments() const
{
    return d->autoAcceptOutboundShipments;
}
bool LocationSettings::autoAcceptOutboundShipmentsBack() const
{
    return d->autoAcceptOutboundShipmentsBack;
}
bool LocationSettings::canInstructToShip() const
{
    return d->canInstructToShip;
}
bool LocationSettings::canInstructToShipBack() const
{
    return d->canInstructToShipBack;
}
const QList<TransactionCC> &LocationSettings::cc() const
{
    return d->cc;
}

// The id is left out, so a caller that needs it has to add it. refNumber goes through textList
// even when it was read from a single bare text, so the result need not have the shape of the
// record that was read.
Json LocationSettings::toJson() const
{
    Json record = Json::object();
    record["refName"] = json_write::text(d->refName);
    record["refNumber"] = json_write::textList(d->refNumber);
    record["autoAcceptInboundShipments"] = d->autoAcceptInboundShipments;
    record["autoAcceptOutboundShipments"] = d->autoAcceptOutboundShipments;
    record["autoAcceptInboundShipmentsBack"] = d->autoAcceptInboundShipmentsBack;
    record["autoAcceptOutboundShipmentsBack"] = d->autoAcceptOutboundShipmentsBack;
    record["canInstructToShip"] = d->canInstructToShip;
    record["canInstructToShipBack"] = d->canInstructToShipBack;
    // Starting from an array makes an empty cc list come out as [] instead of leaving the key out.
    Json cc = Json::array();
    for (const TransactionCC &entry : d->cc)
        cc.push_back(entry.toJson());
    record["cc"] = std::move(cc);
    return record;
}
