/*
 * Pairs a carrier's company with one of its locations and a note. Reading goes from fromDynamic
 * through the shared record reader to fromJson, which builds a new transporter or takes one from a
 * per-thread pool when the record names its parts by text. Writing reduces company and location to
 * their ids.
 */
#include "qor_entities/transporter.h"

#include "qor_entities/base_address.h"
#include "qor_entities/company.h"
#include "qor_entities/location.h"

#include "entity_reading_p.h"
#include "shared_texts_p.h"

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
    return entity_reading::readRecord(value, &fromJson, &placeholder,
        entity_reading::withRecord(u"Failed to map Transporter: "_s));
}

Transporter Transporter::fromJson(const Json &record)
{
    using json_read::member;
    // A record without a company is no error: it gives the placeholder without raising.
    if (!record.is_object() || !record.contains("company"))
        return placeholder();
    (void)json_read::optionalText(record, "_id");
    const Json &company = member(record, "company");
    const Json &location = member(record, "location");
    // Read before the company and the location, so a note of the wrong kind raises before either
    // is built or the pool is asked.
    const QString note = json_read::optionalText(record, "note");
    // Captures by reference, so it may run only within this call, either directly or from the
    // pool's get.
    const auto read = [&] {
        return Transporter(Company::fromDynamic(company), Location::fromDynamic(location), note);
    };
    // Most relations of a location name the same few carriers by id, and a location named by a
    // text brings a company of its own: equal records give one shared transporter.
    if (!company.is_string() || !(location.is_string() || location.is_null()))
        return read();
    // The company is known to be a text here, which get_ref needs. The zero bytes keep the parts
    // apart: company "AB" with location "C" and company "A" with location "BC" would otherwise
    // both start with "ABC".
    std::string key = company.get_ref<const std::string &>();
    key += '\0';
    if (location.is_string())
        key += location.get_ref<const std::string &>();
    key += '\0';
    key += note.toStdString();
    // One pool for each thread, so lookups need no lock, and transporters are shared only among
    // records read on the same thread.
    thread_local shared_texts::Pool<Transporter, 256, 256> transporters;
    return transporters.get(key, read);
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
// Judged by the company's id alone; a location or a note does not make a transporter non-empty.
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
