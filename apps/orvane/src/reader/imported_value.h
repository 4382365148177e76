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
    ImportedValue(QString value, int column, int row, bool isHeader, int sheet = 0);

    [[nodiscard]] static ImportedValue placeholder() { return {}; }

    /// The cell's text; "" for an absent position, "null" for a present cell without value.
    [[nodiscard]] const QString &value() const { return _value; }
    /// The position in the row as decimal text, from "0"; "" for the placeholder.
    [[nodiscard]] QString column() const;
    /// "header" for a header cell, else the data row's index as decimal text; "" for the
    /// placeholder.
    [[nodiscard]] QString row() const;
    [[nodiscard]] bool isHeader() const { return _isHeader; }

    /// The position as numbers: -1 where the text form is empty ("header" has row -1).
    [[nodiscard]] int columnIndex() const { return _column; }
    [[nodiscard]] int rowIndex() const { return _isHeader ? -1 : _row; }
    /// The sheet the cell came from, in workbook order. Column and row restart in every sheet,
    /// so only this tells two sheets' cells apart.
    [[nodiscard]] int sheetIndex() const { return _sheet; }

    /// `value` and `column` both empty.
    [[nodiscard]] bool isEmpty() const { return _value.isEmpty() && _column < 0; }
    /// `value` and `column` both not empty (a cell with a column and an empty text is neither).
    [[nodiscard]] bool isNotEmpty() const { return !_value.isEmpty() && _column >= 0; }

    friend bool operator==(const ImportedValue &a, const ImportedValue &b)
    {
        return a._value == b._value && a._column == b._column && a.row() == b.row()
               && a._isHeader == b._isHeader && a._sheet == b._sheet;
    }

private:
    QString _value;
    qint32 _column = -1;
    qint32 _row = -1;
    qint16 _sheet = 0;
    bool _isHeader = false;
};

// Moving a value's bytes moves it (its text is a shared handle), so a growing list is
// reallocated rather than copied value by value: large blocks are remapped, and a read of
// millions of cells does not hold the old and the new block side by side.
Q_DECLARE_TYPEINFO(ImportedValue, Q_RELOCATABLE_TYPE);

using ImportedValues = QList<ImportedValue>;

Q_DECLARE_METATYPE(ImportedValue)
