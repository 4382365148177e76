#pragma once

#include <qor_entities/json_fwd.h>

#include <QString>

#include <memory>
#include <optional>

class ItemPreferenceName;
class ItemPreferenceRange;

/// A setting that a company keeps for one of its items. The kinds below add their fields on top
/// of the id; they share one immutable value, so a kind converts to and from the base freely.
class ItemPreference
{
public:
    enum class Kind { plain, name, range, rfid };

    [[nodiscard]] static ItemPreference placeholder();
    /// Strict: the kind follows the keys present; a missing or non-text "_id" raises.
    [[nodiscard]] static ItemPreference fromJson(const Json &record);
    /// Never raises: an unreadable record is logged and gives the placeholder.
    [[nodiscard]] static ItemPreference fromDynamic(const Json &value);

    [[nodiscard]] Kind kind() const;
    [[nodiscard]] const QString &id() const;
    /// A range preference with both ends set that is a numerical or an alphanumerical range.
    [[nodiscard]] bool isRange() const;

    [[nodiscard]] std::optional<ItemPreferenceName> asName() const;
    [[nodiscard]] std::optional<ItemPreferenceRange> asRange() const;

    [[nodiscard]] bool isSameObject(const ItemPreference &other) const { return d == other.d; }

protected:
    struct Data;
    explicit ItemPreference(std::shared_ptr<const Data> data);
    std::shared_ptr<const Data> d;
};

/// The item's name in one language.
class ItemPreferenceName : public ItemPreference
{
public:
    ItemPreferenceName(const QString &id, const QString &language, const QString &translation);
    /// The English name with id "0".
    [[nodiscard]] static ItemPreferenceName defaultTranslation(const QString &translation);

    [[nodiscard]] const QString &language() const;
    [[nodiscard]] const QString &translation() const;

private:
    friend class ItemPreference;
    explicit ItemPreferenceName(std::shared_ptr<const Data> data)
        : ItemPreference(std::move(data))
    {
    }
};

/// A block of unique-id codes that belong to the item, from `idFrom` to `idTo`. Bounds are
/// compared as integers of any length: either both ends are integers (decimal, or hexadecimal
/// after "0x"), or their digits are and the other characters agree.
class ItemPreferenceRange : public ItemPreference
{
public:
    ItemPreferenceRange(const QString &id, const QString &idFrom, const QString &idTo);

    [[nodiscard]] const QString &idFrom() const;
    [[nodiscard]] const QString &idTo() const;
    [[nodiscard]] bool isNumericalRange() const;
    [[nodiscard]] bool isAlphaNumericalRange() const;

    [[nodiscard]] bool isInNumericalRange(const QString &code) const;
    /// Only the code's digits are compared; its other characters must equal those of `idFrom`,
    /// wherever they stand.
    [[nodiscard]] bool isInAlphanumericalRange(const QString &code) const;

private:
    friend class ItemPreference;
    explicit ItemPreferenceRange(std::shared_ptr<const Data> data)
        : ItemPreference(std::move(data))
    {
    }
};

/// The item's RFID settings; only the id is kept.
class ItemPreferenceRfid : public ItemPreference
{
public:
    explicit ItemPreferenceRfid(const QString &id);
};
