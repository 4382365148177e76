#include "reader/imported_value.h"

#include <algorithm>

ImportedValue::ImportedValue(QString value, int column, int row, bool isHeader, int sheet)
    : _position(quint32(std::clamp(column + 1, 0, int(kColumnMask)))
                | quint32(std::clamp(sheet, 0, 0xffff)) << kSheetShift
                | (isHeader ? kHeaderBit : 0u))
    , _row(isHeader ? -1 : row)
{
    if (value.isEmpty())
        return;
    if (value.contains(QChar(0)))
        value.replace(QChar(0), QChar::ReplacementCharacter);
    // The text is kept only as its block's header: a text that does not start its block (a
    // literal, raw data, a text cut at its front) or is not terminated there is copied first.
    QString::DataPointer &text = value.data_ptr();
    if (!text.d_ptr() || text.data() != textStart(text.d_ptr()) || text.data()[text.size] != 0) {
        value = QString(value.constData(), value.size());
    }
    QString::DataPointer &kept = value.data_ptr();
    _text = kept.d_ptr();
    _text->ref(); // the block outlives `value`, which releases its own hold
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

static_assert(sizeof(ImportedValue) == 16, "a value is a text's header and two words");
