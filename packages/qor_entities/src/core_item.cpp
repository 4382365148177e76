#include "qor_entities/core_item.h"

#include "entities_log_p.h"

using namespace Qt::StringLiterals;

struct Ean::Data
{
    QString code;
};

Ean::Ean(std::shared_ptr<const Data> data)
    : d(std::move(data))
{
}

Ean Ean::placeholder()
{
    static const Ean value(std::make_shared<const Data>());
    return value;
}

Ean Ean::fromJson(const Json &record)
{
    const QString code = json_read::optionalText(record, "code");
    (void)json_read::optionalText(record, "country");
    (void)json_read::optionalText(record, "_id");
    return Ean(std::make_shared<const Data>(Data{code}));
}

Ean Ean::fromDynamic(const Json &value)
{
    const Json *record = &value;
    if (value.is_array()) {
        if (value.empty())
            return placeholder();
        record = &value.front();
    }
    if (!record->is_object())
        return placeholder();
    try {
        return fromJson(*record);
    } catch (const std::exception &) {
        logMappingError(u"Failed to map Ean: "_s + json_read::textForm(value));
        return placeholder();
    }
}

const QString &Ean::code() const
{
    return d->code;
}

struct CoreItem::Data
{
    QString id;
    QString name;
    QString gs1code;
    double value = 0;
    QString photo;
    QStringList type;
    QStringList material;
    QList<ItemConditions> conditions;
    Ean ean = Ean::placeholder();
    QString searchString;
};

CoreItem::CoreItem(std::shared_ptr<const Data> data)
    : d(std::move(data))
{
}

CoreItem CoreItem::make(Data data)
{
    QStringList conditionTexts;
    conditionTexts.reserve(data.conditions.size());
    for (ItemConditions condition : std::as_const(data.conditions))
        conditionTexts << enumText(condition);
    data.searchString = QStringList{data.name, data.gs1code, data.ean.code(),
                                    data.material.join(u' '), conditionTexts.join(u' ')}
                            .join(u' ')
                            .toLower();
    return CoreItem(std::make_shared<const Data>(std::move(data)));
}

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
        texts << json_read::text(*value);
    } else if (value->is_array()) {
        for (const Json &element : *value) {
            if (element.is_string())
                texts << json_read::text(element);
        }
    }
    return texts;
}

} // namespace

CoreItem CoreItem::fromJson(const Json &record)
{
    Data data;
    data.id = json_read::optionalText(record, "_id");
    data.name = json_read::optionalText(record, "name");
    data.gs1code = json_read::optionalText(record, "gs1code");
    data.value = json_read::optionalNumber(record, "value");
    data.photo = json_read::optionalText(record, "photo");
    if (const Json *ean = json_read::find(record, "ean"))
        data.ean = Ean::fromDynamic(*ean);
    // Every unit can be whole, dirty or broken; the record only adds to these.
    data.conditions = {ItemConditions::whole, ItemConditions::dirty, ItemConditions::broken};
    const QStringList statuses = textOrTexts(json_read::find(record, "extStatus"));
    for (const QString &status : statuses)
        data.conditions << mapStringToItemConditions(status);
    data.material = textOrTexts(json_read::find(record, "material"));
    data.type = textOrTexts(json_read::find(record, "type"));
    return make(std::move(data));
}

CoreItem CoreItem::fromDynamic(const Json &value)
{
    if (value.is_object()) {
        try {
            return fromJson(value);
        } catch (const std::exception &) {
            logMappingError(u"Failed to map CoreItem: "_s + json_read::textForm(value));
            return createNew();
        }
    }
    if (value.is_string()) {
        const QString id = json_read::text(value);
        return createNew({.id = id, .name = u"Missing for "_s + id});
    }
    return createNew();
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
    return d->type;
}

const QStringList &CoreItem::material() const
{
    return d->material;
}

const QList<ItemConditions> &CoreItem::conditions() const
{
    return d->conditions;
}

const Ean &CoreItem::ean() const
{
    return d->ean;
}

const QString &CoreItem::searchString() const
{
    return d->searchString;
}

QString CoreItem::toString() const
{
    return u"CoreItem{id: "_s + d->id + u", name: "_s + d->name + u", gs1code: "_s + d->gs1code
        + u", value: "_s + json_read::textForm(Json(d->value)) + u", photo: "_s + d->photo + u'}';
}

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
