#pragma once

#include <qor_entities/entity_enums.h>
#include <qor_entities/json_fwd.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

/// The EAN of a core item.
class Ean
{
public:
    [[nodiscard]] static Ean placeholder();
    /// Reads "code"; "country" and "_id" must be texts when present but are not kept.
    [[nodiscard]] static Ean fromJson(const Json &record);
    /// A record, or a list whose first element is one. Other shapes give the empty code.
    [[nodiscard]] static Ean fromDynamic(const Json &value);

    [[nodiscard]] const QString &code() const;

    [[nodiscard]] bool isSameObject(const Ean &other) const
    {
        return _code.isSharedWith(other._code);
    }

private:
    // The code is the whole value, so it lives in the core item itself.
    friend class CoreItem;
    explicit Ean(QString code);
    QString _code;
};

struct CoreItemCreateNewArgs
{
    QString id = {};
    QString name = {};
};

/// A service-wide article that the companies' items refine.
class CoreItem
{
public:
    /// No conditions at all, unlike a core item read from a record.
    [[nodiscard]] static CoreItem createNew(const CoreItemCreateNewArgs &args = {});
    [[nodiscard]] static CoreItem placeholder();
    /// Strict: a member of the wrong kind raises EntityMappingError.
    [[nodiscard]] static CoreItem fromJson(const Json &record);
    /// A record, or a bare core item id (read as a core item that is known by id only). Never
    /// raises: an unreadable record is logged and gives the empty core item.
    [[nodiscard]] static CoreItem fromDynamic(const Json &value);
    /// Case-insensitive; no text or an unknown name gives whole.
    [[nodiscard]] static ItemConditions
    mapStringToItemConditions(const std::optional<QString> &text);

    [[nodiscard]] const QString &id() const;
    [[nodiscard]] const QString &name() const;
    [[nodiscard]] const QString &gs1code() const;
    [[nodiscard]] double value() const;
    [[nodiscard]] const QString &photo() const;
    [[nodiscard]] const QStringList &type() const;
    [[nodiscard]] const QStringList &material() const;
    [[nodiscard]] const QList<ItemConditions> &conditions() const;
    [[nodiscard]] const Ean &ean() const;

    /// Lower-cased name, GS1 code, EAN code, materials and conditions, for the value selectors.
    [[nodiscard]] const QString &searchString() const;
    [[nodiscard]] QString toString() const;
    [[nodiscard]] Json toJson() const;

    [[nodiscard]] bool isSameObject(const CoreItem &other) const { return d == other.d; }

private:
    struct Data;
    explicit CoreItem(std::shared_ptr<const Data> data);
    static CoreItem make(Data data);
    std::shared_ptr<const Data> d;
};
