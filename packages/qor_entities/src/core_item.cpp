#include "qor_entities/core_item.h"

#include "entity_reading_p.h"
#include "shared_texts_p.h"

using namespace Qt::StringLiterals;

Ean::Ean(QString code)
    : _code(std::move(code))
{
}

Ean Ean::placeholder()
{
    static const Ean value {QString()};
    return value;
}

Ean Ean::fromJson(const Json &record)
{
    const QString code = json_read::optionalText(record, "code");
    (void)json_read::optionalText(record, "country");
    (void)json_read::optionalText(record, "_id");
    // Country and id do not reach the Ean; their reads matter just for an exception, which refuses
    // the whole record.
    return Ean(code);
}

Ean Ean::fromDynamic(const Json &value)
{
    const Json *record = &value;
    // Of a list, the first element alone is read. The log line below still shows the value as it
    // arrived, the whole list included.
    if (value.is_array()) {
        if (value.empty())
            return placeholder();
        record = &value.front();
    }
    return entity_reading::readRecord<std::exception>(*record, &fromJson, &placeholder,
        [&value](const Json &, const std::exception &) -> QString {
            return u"Failed to map Ean: "_s + json_read::textForm(value);
        });
}

const QString &Ean::code() const
{
    return _code;
}

namespace {

// The types, materials and conditions of a core item: most core items of a page have the same
// ones as many others, and those share one.
struct Kinds
{
    QStringList type;
    QStringList material;
    QList<ItemConditions> conditions;
};

// The default for a new Data, so kinds is not null and the getters can follow it unchecked.
const std::shared_ptr<const Kinds> &noKinds()
{
    static const auto none = std::make_shared<const Kinds>();
    return none;
}

// Writes the count and then each text behind its UTF-8 byte length, so separators inside a text
// can not blur two lists: {"a,b"} gives "1,3:a,b;" while {"a", "b"} gives "2,1:a,1:b;".
void appendKey(std::string &key, const QStringList &texts)
{
    key += std::to_string(texts.size());
    for (const QString &text : texts) {
        const QByteArray utf8 = text.toUtf8();
        key += ',';
        key += std::to_string(utf8.size());
        key += ':';
        key.append(utf8.constData(), std::size_t(utf8.size()));
    }
    key += ';';
}

std::shared_ptr<const Kinds> sharedKinds(Kinds kinds)
{
    std::string key;
    appendKey(key, kinds.type);
    appendKey(key, kinds.material);
    // One letter per condition, 'a' plus the enumerator's value, in list order; the same
    // conditions in another order make another key.
    for (ItemConditions condition : std::as_const(kinds.conditions))
        key += char('a' + int(condition));
    thread_local shared_texts::Pool<std::shared_ptr<const Kinds>, 256, 256> pool;
    // The key has to be complete by now, since the callable moves the lists away.
    return pool.get(key, [&] { return std::make_shared<const Kinds>(std::move(kinds)); });
}

} // namespace

struct CoreItem::Data
{
    QString id;
    QString name;
    QString gs1code;
    double value = 0;
    QString photo;
    std::shared_ptr<const Kinds> kinds = noKinds();
    Ean ean = Ean::placeholder();
    LazyText searchString;
};

CoreItem::CoreItem(std::shared_ptr<const Data> data)
    : d(std::move(data))
{
}

CoreItem CoreItem::make(Data data)
{
    return CoreItem(std::make_shared<const Data>(std::move(data)));
}

// Leaves the conditions empty, whereas a core item read by fromJson has at least three.
CoreItem CoreItem::createNew(const CoreItemCreateNewArgs &args)
{
    Data data;
    data.id = args.id;
    data.name = args.name;
    return make(std::move(data));
}

CoreItem CoreItem::placeholder()
{
    static const CoreItem value = createNew();
    return value;
}

namespace {

// A single text, or a list of which only the texts count; any other value gives nothing.
QStringList textOrTexts(const Json *value)
{
    QStringList texts;
    if (!value)
        return texts;
    if (value->is_string()) {
        texts << shared_texts::text(*value);
    } else if (value->is_array()) {
        for (const Json &element : *value) {
            if (element.is_string())
                texts << shared_texts::text(element);
        }
    }
    return texts;
}

} // namespace

CoreItem CoreItem::fromJson(const Json &record)
{
    Data data;
    data.id = json_read::optionalText(record, "_id");
    // The name, code and photo of a core item repeat in every item that refines it.
    data.name = shared_texts::optionalText(record, "name");
    // Has to be read before the EAN, which is compared with it below.
    data.gs1code = shared_texts::optionalText(record, "gs1code");
    data.value = json_read::optionalNumber(record, "value");
    data.photo = shared_texts::optionalText(record, "photo");
    if (const Json *ean = json_read::find(record, "ean")) {
        // A refused EAN record becomes the placeholder and the core item is still read. When the
        // codes match, the rebuilt Ean shares the string buffer of gs1code instead of holding a
        // second one.
        data.ean = Ean::fromDynamic(*ean);
        // The EAN is often the GS1 code itself.
        if (data.ean.code() == data.gs1code)
            data.ean = Ean(data.gs1code);
    }
    Kinds kinds;
    // Every unit can be whole, dirty or broken; the record only adds to these.
    kinds.conditions = {ItemConditions::whole, ItemConditions::dirty, ItemConditions::broken};
    const QStringList statuses = textOrTexts(json_read::find(record, "extStatus"));
    // Duplicates stay: a status that matches no enumerator adds a second whole, giving whole,
    // dirty, broken, whole.
    for (const QString &status : statuses)
        kinds.conditions << mapStringToItemConditions(status);
    kinds.material = textOrTexts(json_read::find(record, "material"));
    kinds.type = textOrTexts(json_read::find(record, "type"));
    data.kinds = sharedKinds(std::move(kinds));
    return make(std::move(data));
}

CoreItem CoreItem::fromDynamic(const Json &value)
{
    // A bare text is taken as an id: "c42" gives the id c42 and the name "Missing for c42",
    // without a log line.
    if (value.is_string()) {
        const QString id = json_read::text(value);
        return createNew({.id = id, .name = u"Missing for "_s + id});
    }
    return entity_reading::readRecord<std::exception>(
        value, &fromJson, [] { return createNew(); },
        entity_reading::withRecord(u"Failed to map CoreItem: "_s));
}

ItemConditions CoreItem::mapStringToItemConditions(const std::optional<QString> &text)
{
    if (!text)
        return ItemConditions::whole;
    return findEnumByName<ItemConditions>(text->toLower()).value_or(ItemConditions::whole);
}

const QString &CoreItem::id() const
{
    return d->id;
}

const QString &CoreItem::name() const
{
    return d->name;
}

const QString &CoreItem::gs1code() const
{
    return d->gs1code;
}

double CoreItem::value() const
{
    return d->value;
}

const QString &CoreItem::photo() const
{
    return d->photo;
}

const QStringList &CoreItem::type() const
{
    return d->kinds->type;
}

const QStringList &CoreItem::material() const
{
    return d->kinds->material;
}

const QList<ItemConditions> &CoreItem::conditions() const
{
    return d->kinds->conditions;
}

const Ean &CoreItem::ean() const
{
    return d->ean;
}

const QString &CoreItem::searchString() const
{
    // Made when first searched: most core items of a page are never searched, and the texts it
    // is made of are kept anyway.
    return d->searchString.get([this] {
        QStringList conditionTexts;
        conditionTexts.reserve(d->kinds->conditions.size());
        for (ItemConditions condition : std::as_const(d->kinds->conditions))
            conditionTexts << enumText(condition);
        // Empty fields still leave their blanks, and the result is lower case, so a query has to
        // be lower-cased before it is compared. The types are not part of it.
        return QStringList {d->name, d->gs1code, d->ean.code(), d->kinds->material.join(u' '),
            conditionTexts.join(u' ')}
            .join(u' ')
            .toLower();
    });
}

QString CoreItem::toString() const
{
    return u"CoreItem{id: "_s + d->id + u", name: "_s + d->name + u", gs1code: "_s + d->gs1code
        + u", value: "_s + json_read::textForm(Json(d->value)) + u", photo: "_s + d->photo + u'}';
}

// EAN, types, materials and conditions are left out, so a core item read back from this has the
// placeholder EAN and just the three standard conditions.
Json CoreItem::toJson() const
{
    Json json = Json::object();
    json["_id"] = json_write::text(d->id);
    json["name"] = json_write::text(d->name);
    json["gs1code"] = json_write::text(d->gs1code);
    json["value"] = d->value;
    json["photo"] = json_write::text(d->photo);
    return json;
}
