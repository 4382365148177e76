#pragma once

#include <qor_core_support/enum_names.h>

#include <QString>

/// How the page content kit renders a column; the kit switches on the position.
ORVANE_ENUM(DisplayContentTypes, placeholder, placeholder, detail, multiLine, currency, date,
            hidden, dateTime, status, value, summary);

/// One column of a read-only card, row or table. The kit reads the type, label and key; the
/// other fields are carried for the caller.
class DisplayContent
{
public:
    DisplayContent(DisplayContentTypes type, const QString &label, const QString &key,
                   bool hasValue, bool locked, bool visible, int weight)
        : _type(type)
        , _label(label)
        , _key(key)
        , _hasValue(hasValue)
        , _locked(locked)
        , _visible(visible)
        , _weight(weight)
    {
    }

    [[nodiscard]] DisplayContentTypes type() const { return _type; }
    [[nodiscard]] const QString &label() const { return _label; }
    [[nodiscard]] const QString &key() const { return _key; }
    [[nodiscard]] bool hasValue() const { return _hasValue; }
    [[nodiscard]] bool locked() const { return _locked; }
    [[nodiscard]] bool visible() const { return _visible; }
    [[nodiscard]] int weight() const { return _weight; }

    [[nodiscard]] bool isNotEmpty() const
    {
        return _type != DisplayContentTypes::placeholder && !_key.isEmpty();
    }
    [[nodiscard]] bool isEmpty() const { return !isNotEmpty(); }

    /// "<key> (<type name>) -> <hasValue> (locked: <locked> visible: <visible>)".
    [[nodiscard]] QString toString() const;

private:
    DisplayContentTypes _type;
    QString _label;
    QString _key;
    bool _hasValue;
    bool _locked;
    bool _visible;
    int _weight;
};
