#pragma once

#include <QString>

#include <memory>

/// One entry of a choice list as the views show it and the import matches against it. An
/// immutable value; copies share their data, and two values are "the same" only when they share
/// it (there is no value equality: compare identifiers to ask whether a choice changed).
class DataValue
{
public:
    DataValue(const QString &identifier, const QString &displayValue, const QString &searchString,
              bool isSelected);

    /// No choice at all: empty texts, not selected. Every call gives the same object.
    [[nodiscard]] static DataValue empty();

    [[nodiscard]] const QString &identifier() const { return d->identifier; }
    [[nodiscard]] const QString &displayValue() const { return d->displayValue; }
    [[nodiscard]] const QString &searchString() const { return d->searchString; }
    [[nodiscard]] bool isSelected() const { return d->isSelected; }

    [[nodiscard]] bool isEmpty() const { return d->identifier.isEmpty(); }
    [[nodiscard]] bool isNotEmpty() const { return !isEmpty(); }

    [[nodiscard]] DataValue select() const;
    [[nodiscard]] DataValue deSelect() const;
    [[nodiscard]] DataValue toggle() const;

    [[nodiscard]] bool isSameObject(const DataValue &other) const { return d == other.d; }

    /// "DataValue: <identifier> => <displayValue>", or "Empty" without an identifier.
    [[nodiscard]] QString toString() const;

private:
    struct Data
    {
        QString identifier;
        QString displayValue;
        QString searchString;
        bool isSelected;
    };
    explicit DataValue(std::shared_ptr<const Data> data)
        : d(std::move(data))
    {
    }
    std::shared_ptr<const Data> d;
};
