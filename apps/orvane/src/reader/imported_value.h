#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

/// One spreadsheet cell as text. Kept small because a workbook yields millions of them: the
/// position is stored as integers and its text forms are made on demand, and cells of one
/// shared string share one text.
class ImportedValue
{
public:
    /// The placeholder: every text empty, not a header.
    ImportedValue() = default;
    /// `row` counts data rows from 0 below the header row; it is ignored for header cells.
    /// `column` is below 32,767 and `sheet` below 65,536 (the reader's own bounds are lower).
    ImportedValue(QString value, int column, int row, bool isHeader, int sheet = 0);

    [[nodiscard]] static ImportedValue placeholder() { return {}; }

    /// The cell's text; "" for an absent position, "null" for a present cell without value.
    [[nodiscard]] const QString &value() const { return _value; }
    /// The position in the row as decimal text, from "0"; "" for the placeholder.
    [[nodiscard]] QString column() const;
    /// "header" for a header cell, else the data row's index as decimal text; "" for the
    /// placeholder.
    [[nodiscard]] QString row() const;
    [[nodiscard]] bool isHeader() const { return (_position & kHeaderBit) != 0; }

    /// The position as numbers: -1 where the text form is empty ("header" has row -1).
    [[nodiscard]] int columnIndex() const { return int(_position & kColumnMask) - 1; }
    [[nodiscard]] int rowIndex() const { return _row; }
    /// The sheet the cell came from, in workbook order. Column and row restart in every sheet,
    /// so only this tells two sheets' cells apart.
    [[nodiscard]] int sheetIndex() const { return int((_position >> kSheetShift) & 0xffff); }

    /// `value` and `column` both empty.
    [[nodiscard]] bool isEmpty() const { return _value.isEmpty() && columnIndex() < 0; }
    /// `value` and `column` both not empty (a cell with a column and an empty text is neither).
    [[nodiscard]] bool isNotEmpty() const { return !_value.isEmpty() && columnIndex() >= 0; }

    friend bool operator==(const ImportedValue &a, const ImportedValue &b)
    {
        return a._value == b._value && a._position == b._position && a._row == b._row;
    }

private:
    // A workbook yields millions of values: the column, the sheet and the header flag share
    // one word, so a value is a text handle and two words.
    static constexpr quint32 kColumnMask = 0x7fff; // the column + 1; 0 for none
    static constexpr int kSheetShift = 15;
    static constexpr quint32 kHeaderBit = 0x80000000u;

    QString _value;
    quint32 _position = 0;
    qint32 _row = -1; // -1 for a header cell and for the placeholder
};

// Moving a value's bytes moves it (its text is a shared handle), so a growing list is
// reallocated rather than copied value by value: large blocks are remapped, and a read of
// millions of cells does not hold the old and the new block side by side.
Q_DECLARE_TYPEINFO(ImportedValue, Q_RELOCATABLE_TYPE);

using ImportedValues = QList<ImportedValue>;

Q_DECLARE_METATYPE(ImportedValue)
