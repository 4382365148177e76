#include "reader/imported_value.h"

#include <algorithm>

ImportedValue::ImportedValue(QString value, int column, int row, bool isHeader, int sheet)
    : _value(std::move(value))
    , _position(quint32(std::clamp(column + 1, 0, int(kColumnMask)))
                | quint32(std::clamp(sheet, 0, 0xffff)) << kSheetShift
                | (isHeader ? kHeaderBit : 0u))
    , _row(isHeader ? -1 : row)
{
}

QString ImportedValue::column() const
{
    const int index = columnIndex();
    return index < 0 ? QString() : QString::number(index);
}

QString ImportedValue::row() const
{
    if (isHeader())
        return QStringLiteral("header");
    return _row < 0 ? QString() : QString::number(_row);
}

static_assert(sizeof(ImportedValue) == sizeof(QString) + 8, "a value is a text and two words");
