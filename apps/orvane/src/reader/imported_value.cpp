#include "reader/imported_value.h"

ImportedValue::ImportedValue(QString value, int column, int row, bool isHeader, int sheet)
    : _value(std::move(value))
    , _column(column)
    , _row(isHeader ? -1 : row)
    , _sheet(static_cast<qint16>(sheet))
    , _isHeader(isHeader)
{
}

QString ImportedValue::column() const
{
    return _column < 0 ? QString() : QString::number(_column);
}

QString ImportedValue::row() const
{
    if (_isHeader)
        return QStringLiteral("header");
    return _row < 0 ? QString() : QString::number(_row);
}
