#pragma once

#include <qor_core_support/date_time.h>
#include <qor_entities/entity_enums.h>
#include <qor_entities/item.h>
#include <qor_entities/item_uid.h>
#include <qor_entities/json_fwd.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class ItemContents;

struct ItemContentsCreateNewArgs
{
    ItemConditions condition = ItemConditions::whole;
    /// The current local time in ISO 8601 form when not given.
    std::optional<QString> id = {};
    qint64 quantity = 0;
};

/// The fields that ItemContents::withChanges replaces; the ones left out are kept.
struct ItemContentsChanges
{
    std::optional<ItemBalances> balance = {};
    std::optional<QList<ItemContents>> children = {};
    std::optional<QList<ItemContents>> compound = {};
    std::optional<ItemConditions> condition = {};
    std::optional<QList<ItemUid>> uids = {};
};

struct ItemContentsQuantityArgs
{
    /// Whether the units added count as internal placeholders or as real codes.
    bool isInternalCount = true;
};

struct ItemContentsPersistArgs
{
    bool isDelete = false;
};

struct ItemContentsGetQuantityArgs
{
    bool excludeInternal = true;
    /// Counted only when empty or holding the uid's state.
    QList<UidStates> withStates = {};
};

/// One line of the goods a transaction carries: the item, its condition and balance type, one
/// unique id per unit, and the nested child and compound lines. Every change makes a new line.
class ItemContents
{
public:
    /// The most units a count makes on one line. Every unit is an object of its own, so a count
    /// from a reply or a spreadsheet cell must not decide alone how much memory a line takes.
    static constexpr qint64 maxUnits = 10'000;

    /// A compound item gets one compound line per child item, with quantity times the child's
    /// default quantity; every missing unit gets an internal uid, up to maxUnits units.
    [[nodiscard]] static ItemContents createNew(const Item &item,
                                                const ItemContentsCreateNewArgs &args = {});
    [[nodiscard]] static ItemContents placeholder();
    /// Strict: a member of the wrong kind, or a quantity beyond maxUnits, raises
    /// EntityMappingError. Nested lines are read by fromDynamic, so a bad nested line becomes a
    /// placeholder line.
    [[nodiscard]] static ItemContents fromJson(const Json &record, const DateTime &time);
    /// Never raises: an unreadable record is logged and gives the placeholder. The time
    /// defaults to now.
    [[nodiscard]] static ItemContents fromDynamic(const Json &value,
                                                  const std::optional<DateTime> &time = {});
    /// Case-insensitive; no text or an unknown name gives whole.
    [[nodiscard]] static ItemConditions
    mapStringToItemConditions(const std::optional<QString> &text);
    /// Case-insensitive; no text or an unknown name gives balance.
    [[nodiscard]] static ItemBalances mapStringToItemBalances(const std::optional<QString> &text);

    [[nodiscard]] const Item &item() const;
    [[nodiscard]] ItemConditions condition() const;
    [[nodiscard]] const QString &id() const;
    [[nodiscard]] ItemBalances balance() const;
    [[nodiscard]] const QList<ItemContents> &children() const;
    [[nodiscard]] const QList<ItemContents> &compound() const;
    [[nodiscard]] const QList<ItemUid> &uids() const;
    /// The quantity the line was made or read with; the unit count is the number of uids.
    [[nodiscard]] qint64 quantity() const;
    [[nodiscard]] const DateTime &updatedAt() const;

    [[nodiscard]] bool isEmpty() const;
    [[nodiscard]] bool isNotEmpty() const;

    /// The uids that are not internal, in order, and their codes.
    [[nodiscard]] QList<ItemUid> displayUids() const;
    [[nodiscard]] QStringList displayCodes() const;
    /// The confirmed uids.
    [[nodiscard]] QList<ItemUid> getUidsByState() const;
    /// No uid is pending (also true without uids).
    [[nodiscard]] bool hasActiveUids() const;
    [[nodiscard]] bool isNestedId(const QString &id) const;
    [[nodiscard]] qsizetype getQuantity(const ItemContentsGetQuantityArgs &args = {}) const;

    [[nodiscard]] QString toString() const;
    /// Writes the unit count as "quantity"; the id and the compound lines are not written.
    [[nodiscard]] Json toJson() const;

    /// Keeps item, id and quantity; compound lines not given are recalculated; updatedAt is now.
    [[nodiscard]] ItemContents withChanges(const ItemContentsChanges &changes = {}) const;
    [[nodiscard]] QList<ItemContents> recalculateCompoundQuantities() const;
    /// Grows the uids with pending placeholders, or removes internal uids that are not
    /// confirmed; real codes and confirmed uids stay, so the list may stay longer than `count`.
    /// It grows to maxUnits at most.
    [[nodiscard]] ItemContents withChangedQuantity(qint64 count,
                                                   const ItemContentsQuantityArgs &args = {}) const;
    /// Replaces the child line with the same id (removes it with isDelete), or appends the
    /// child when no child line has its id.
    [[nodiscard]] ItemContents withPersistedChild(const ItemContents &child,
                                                  const ItemContentsPersistArgs &args = {}) const;

    [[nodiscard]] bool isSameObject(const ItemContents &other) const { return d == other.d; }

private:
    struct Data;
    explicit ItemContents(std::shared_ptr<const Data> data);
    std::shared_ptr<const Data> d;
};
