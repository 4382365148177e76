/*
 * Builds immutable companies from records, bare ids, address details or existing companies, and
 * writes them out as records or log text. The factories fill a mutable Data and pass it through
 * make, after which copies share it as const. The less central texts sit in a separate block that
 * is left out when all of them are empty, and the getters hide whether it is there. The search
 * string is not built with the rest but on first request.
 */
#include "qor_entities/company.h"

#include "entity_ids_p.h"
#include "entity_reading_p.h"
#include "shared_texts_p.h"

using namespace Qt::StringLiterals;

namespace {

// The company's texts beyond its id and name. A company named by id alone (the partner of
// every relation) has none of them, and holds no room for them.
struct CompanyTexts
{
    QString gln;
    QString kvk;
    QString vat;
    QString streetAddress;
    QString postcode;
    QString city;
    QString country;
    QString qord;
    QString createdAt;
    QString expiredAt;
    QString status;
};

// The getters return references, so the empty block must outlive the call; a static one does.
const CompanyTexts &noTexts()
{
    static const CompanyTexts none;
    return none;
}

} // namespace

struct Company::Data
{
    QString id;
    QString name;
    QList<Location> locations;
    // Null when all the texts are empty, so read it through textsOrNone and replace it through
    // setTexts.
    std::shared_ptr<const CompanyTexts> texts;
    bool useUniqueIds = false;
    bool useItemStatuses = false;
    bool autoRelation = false;
    bool includeDisabledItems = false;
    bool includeDisabledLocations = false;
    LazyText searchString;

    [[nodiscard]] const CompanyTexts &textsOrNone() const { return texts ? *texts : noTexts(); }
    void setTexts(CompanyTexts changed)
    {
        // The list has to name every field of CompanyTexts. A field left out would be lost
        // whenever it is the only one set, because the block would be dropped as empty.
        const auto empty = [](const CompanyTexts &t) {
            for (const QString *text : {&t.gln, &t.kvk, &t.vat, &t.streetAddress, &t.postcode,
                     &t.city, &t.country, &t.qord, &t.createdAt, &t.expiredAt, &t.status}) {
                if (!text->isEmpty())
                    return false;
            }
            return true;
        };
        // Makes a new block instead of changing the old one, which a copied Data may still share
        // with another company.
        texts = empty(changed) ? nullptr : std::make_shared<const CompanyTexts>(std::move(changed));
    }
};

Company::Company(std::shared_ptr<const Data> data)
    : d(std::move(data))
{
}

Company Company::make(std::shared_ptr<Data> data)
{
    return Company(std::move(data));
}

Company Company::fromDynamic(const Json &value)
{
    // A text is taken as the id: "c1" gives a company with that id, no name and no texts.
    if (value.is_string())
        return fromId(json_read::text(value));
    return entity_reading::readRecord(
        value, &fromJson, &placeholder, [](const Json &record, const std::exception &) -> QString {
            // Quotes the whole record, not the exception's own message.
            return u"Unable to parse company data: \""_s + json_read::textForm(record) + u"\"."_s;
        });
}

Company Company::fromJson(const Json &record)
{
    using namespace json_read;
    auto data = std::make_shared<Data>();
    // "_id" goes first, and "id" is read only when it is absent.
    data->id = has(record, "_id") ? optionalText(record, "_id") : optionalText(record, "id");
    data->name = optionalText(record, "name");
    CompanyTexts texts;
    texts.gln = optionalText(record, "gln");
    texts.kvk = optionalText(record, "kvk");
    texts.vat = optionalText(record, "vat");
    texts.streetAddress = optionalText(record, "streetAddress");
    texts.postcode = optionalText(record, "postcode");
    texts.city = shared_texts::optionalText(record, "city");
    // A record without a country counts as Dutch, so even a record with nothing but an id gets a
    // texts block. A company from fromId keeps an empty country instead.
    texts.country = shared_texts::optionalText(record, "country", u"NL"_s);
    texts.qord = optionalText(record, "qord");
    texts.createdAt = optionalText(record, "createdAt");
    texts.expiredAt = optionalText(record, "expiredAt");
    texts.status = shared_texts::optionalText(record, "status");
    data->setTexts(std::move(texts));
    data->useUniqueIds = optionalBool(record, "useUniqueIds");
    data->useItemStatuses = optionalBool(record, "useItemStatuses");
    data->autoRelation = optionalBool(record, "autoRelation");
    data->includeDisabledItems = optionalBool(record, "includeDisabledItems");
    data->includeDisabledLocations = optionalBool(record, "includeDisabledLocations");
    data->locations = entity_reading::listOf(record, "locations", &Location::fromDynamic);
    return make(std::move(data));
}

Company Company::fromId(const QString &id, const CompanyFromIdArgs &args)
{
    auto data = std::make_shared<Data>();
    // Only the id and the name are set; the flags stay false, and there are no locations and no
    // texts block.
    data->id = id;
    data->name = args.name;
    return make(std::move(data));
}

Company Company::placeholder()
{
    static const Company company = make(std::make_shared<Data>());
    return company;
}

Company Company::createNew(const CompanyCreateNewArgs &args)
{
    auto data = std::make_shared<Data>();
    // BaseAddress looks for this prefix to tell new companies from those the server knows, so a
    // change here must be made there too.
    data->id = u"new_company_"_s + entity_ids::isoTime();
    data->name = args.name;
    // Without a given list the company starts with one new location that carries its name. A given
    // list is taken as it is, even when empty.
    data->locations = args.locations ? *args.locations
                                     : QList<Location> {Location::createNew({.name = args.name})};
    return make(std::move(data));
}

Company Company::withChanges(
    const Company &company, const QList<Location> &locations, const CompanyChangesArgs &changes)
{
    // The id, the flags and all else not replaced below carry over from the original.
    auto data = std::make_shared<Data>(*company.d);
    // Always replaced, so an empty list removes the old locations; the other changes are optional.
    data->locations = locations;
    // A copy to work on, since the block itself is const and may be shared.
    CompanyTexts texts = data->textsOrNone();
    // An unset change keeps the old text, while a set but empty one clears it.
    if (changes.city)
        texts.city = *changes.city;
    if (changes.country)
        texts.country = *changes.country;
    if (changes.name)
        data->name = *changes.name;
    if (changes.postcode)
        texts.postcode = *changes.postcode;
    if (changes.streetAddress)
        texts.streetAddress = *changes.streetAddress;
    // Comes after all the changes, because it decides from the final texts whether a block is
    // needed at all.
    data->setTexts(std::move(texts));
    return make(std::move(data));
}

Company Company::fromDetails(const Json &details, const Location &location)
{
    using json_read::textOrNone;
    // createNew supplies the new id, and the location it makes by default gives way to the one
    // passed in. It sets no country, so details without one leave it empty, not "NL" as in
    // fromJson.
    return withChanges(createNew(), {location},
        {.city = textOrNone(details, "city"),
            .country = textOrNone(details, "country"),
            .name = textOrNone(details, "name"),
            .postcode = textOrNone(details, "postcode"),
            .streetAddress = textOrNone(details, "streetAddress")});
}

const QString &Company::id() const
{
    return d->id;
}
const QString &Company::name() const
{
    return d->name;
}
const QString &Company::gln() const
{
    // Refers into this company's block or the static empty one, so the reference holds as long as
    // the data does. The other getters for these texts work the same way.
    return d->textsOrNone().gln;
}
const QString &Company::kvk() const
{
    return d->textsOrNone().kvk;
}
const QString &Company::vat() const
{
    return d->textsOrNone().vat;
}
const QString &Company::streetAddress() const
{
    return d->textsOrNone().streetAddress;
}
const QString &Company::postcode() const
{
    return d->textsOrNone().postcode;
}
const QString &Company::city() const
{
    return d->textsOrNone().city;
}
const QString &Company::country() const
{
    return d->textsOrNone().country;
}
const QString &Company::qord() const
{
    return d->textsOrNone().qord;
}
const QList<Location> &Company::locations() const
{
    return d->locations;
}
const QString &Company::createdAt() const
{
    return d->textsOrNone().createdAt;
}
const QString &Company::expiredAt() const
{
    return d->textsOrNone().expiredAt;
}
const QString &Company::status() const
{
    return d->textsOrNone().status;
}
bool Company::useUniqueIds() const
{
    return d->useUniqueIds;
}
bool Company::useItemStatuses() const
{
    return d->useItemStatuses;
}
bool Company::autoRelation() const
{
    return d->autoRelation;
}
bool Company::includeDisabledItems() const
{
    return d->includeDisabledItems;
}
bool Company::includeDisabledLocations() const
{
    return d->includeDisabledLocations;
}
const QString &Company::searchString() const
{
    // Views filter on the search string per keystroke, so it is kept once made; it is made when
    // first asked for, since most companies of a page are never searched.
    return d->searchString.get([this] {
        // The company is also found by its locations: name "Acme" and a location's "depot delft"
        // give "acme depot delft". The result is lower case, so a search text must be too.
        QString search = d->name;
        for (const Location &location : std::as_const(d->locations))
            search += u' ' + location.searchString();
        return search.toLower();
    });
}

Json Company::toJson() const
{
    using json_write::text;
    const CompanyTexts &texts = d->textsOrNone();
    // The locations and the flags are not written, so a company read back from this record has no
    // locations and all flags false.
    Json record = Json::object();
    record["gln"] = text(texts.gln);
    record["status"] = text(texts.status);
    record["_id"] = text(d->id);
    record["country"] = text(texts.country);
    record["name"] = text(d->name);
    record["kvk"] = text(texts.kvk);
    record["vat"] = text(texts.vat);
    record["streetAddress"] = text(texts.streetAddress);
    record["postcode"] = text(texts.postcode);
    record["city"] = text(texts.city);
    record["expiredAt"] = text(texts.expiredAt);
    record["qord"] = text(texts.qord);
    record["createdAt"] = text(texts.createdAt);
    return record;
}

QString Company::toString() const
{
    const CompanyTexts &texts = d->textsOrNone();
    // The "qorb" label stays as it is: searches through the logs rely on it.
    return u"Company{id: "_s + d->id + u", name: "_s + d->name + u", gln: "_s + texts.gln
        + u", kvk: "_s + texts.kvk + u", vat: "_s + texts.vat + u", streetAddress: "_s
        + texts.streetAddress + u", postcode: "_s + texts.postcode + u", city: "_s + texts.city
        + u", country: "_s + texts.country + u", qorb: "_s + texts.qord + u'}';
}
