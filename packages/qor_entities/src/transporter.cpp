#include "qor_entities/transporter.h"

#include "qor_entities/base_address.h"
#include "qor_entities/company.h"
#include "qor_entities/location.h"

#include "entities_log_p.h"

using namespace Qt::StringLiterals;

struct Transporter::Data
{
    Company company;
    Location location;
    QString note;
};

Transporter::Transporter(const Company &company, const Location &location, const QString &note)
    : d(std::make_shared<const Data>(Data {company, location, note}))
{
}

Transporter Transporter::fromDynamic(const Json &value)
{
    if (!value.is_object())
        return placeholder();
    try {
        return fromJson(value);
    } catch (const EntityMappingError &) {
        logMappingError(u"Failed to map Transporter: "_s + json_read::textForm(value));
        return placeholder();
    }
}

Transporter Transporter::fromJson(const Json &record)
{
    using json_read::member;
    if (!record.is_object() || !record.contains("company"))
        return placeholder();
    (void)json_read::optionalText(record, "_id");
    return Transporter(Company::fromDynamic(member(record, "company")),
        Location::fromDynamic(member(record, "location")), json_read::optionalText(record, "note"));
}

Transporter Transporter::fromBaseAddress(const BaseAddress &address)
{
    return Transporter(address.company(), address.location());
}

Transporter Transporter::placeholder()
{
    static const Transporter transporter(Company::placeholder(), Location::placeholder());
    return transporter;
}

const Company &Transporter::company() const
{
    return d->company;
}
const Location &Transporter::location() const
{
    return d->location;
}
const QString &Transporter::note() const
{
    return d->note;
}
bool Transporter::isEmpty() const
{
    return d->company.id().isEmpty();
}
bool Transporter::isNotEmpty() const
{
    return !isEmpty();
}

Json Transporter::toJson(const TransporterToJsonArgs &args) const
{
    Q_UNUSED(args);
    Json record = Json::object();
    record["company"] = json_write::text(d->company.id());
    record["location"] = json_write::text(d->location.id());
    record["note"] = json_write::text(d->note);
    return record;
}

QString Transporter::toString() const
{
    return u"Transporter{company: "_s + d->company.id() + u" - "_s + d->company.name()
        + u", location: "_s + d->location.id() + u" - "_s + d->location.name() + u'}';
}
