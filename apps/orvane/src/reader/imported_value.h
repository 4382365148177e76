#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

#include <string>
#include <utility>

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
    /// A text holds no U+0000 (a workbook cannot carry one): one given is kept with U+FFFD in
    /// its place.
    ImportedValue(QString value, int column, int row, bool isHeader, int sheet = 0);

    ImportedValue(const ImportedValue &other) noexcept
        : _text(other._text)
        , _position(other._position)
        , _row(other._row)
    {
        if (_text)
            _text->ref();
    }
    ImportedValue(ImportedValue &&other) noexcept
        : _text(std::exchange(other._text, nullptr))
        , _position(other._position)
        , _row(other._row)
    { }
    ImportedValue &operator=(const ImportedValue &other) noexcept
    {
        ImportedValue copy(other);
        swap(copy);
        return *this;
    }
    ImportedValue &operator=(ImportedValue &&other) noexcept
    {
        ImportedValue moved(std::move(other));
        swap(moved);
        return *this;
    }
    ~ImportedValue()
    {
        if (_text && !_text->deref())
            Text::deallocate(_text);
    }
    void swap(ImportedValue &other) noexcept
    {
        std::swap(_text, other._text);
        std::swap(_position, other._position);
        std::swap(_row, other._row);
    }

    [[nodiscard]] static ImportedValue placeholder() { return {}; }

    /// The cell's text; "" for an absent position, "null" for a present cell without value.
    /// Shares the value's text, without a copy of its characters.
    [[nodiscard]] QString value() const
    {
        if (!_text)
            return {};
        _text->ref();
        char16_t *data = textStart(_text);
        return QString(QString::DataPointer(
            _text, data, qsizetype(std::char_traits<char16_t>::length(data))));
    }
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
    [[nodiscard]] bool isEmpty() const { return !_text && columnIndex() < 0; }
    /// `value` and `column` both not empty (a cell with a column and an empty text is neither).
    [[nodiscard]] bool isNotEmpty() const { return _text && columnIndex() >= 0; }

    friend bool operator==(const ImportedValue &a, const ImportedValue &b)
    {
        return a._position == b._position && a._row == b._row
            && (a._text == b._text || a.value() == b.value());
    }

private:
    using Text = QTypedArrayData<char16_t>;
    static char16_t *textStart(Text *text)
    {
        return Text::dataStart(text, alignof(Text::AlignmentDummy));
    }

    // A workbook yields millions of values, 12.6 M at the format's full row range: a value
    // is the header of its text's shared block alone, the text's characters found from it
    // and its length from the terminating U+0000 every such block keeps; the column, the
    // sheet and the header flag share one word, so a value is a pointer and two words. An
    // empty text is no block at all.
    static constexpr quint32 kColumnMask = 0x7fff; // the column + 1; 0 for none
    static constexpr int kSheetShift = 15;
    static constexpr quint32 kHeaderBit = 0x80000000u;

    Text *_text = nullptr;
    quint32 _position = 0;
    qint32 _row = -1; // -1 for a header cell and for the placeholder
};

// Moving a value's bytes moves it (its text is a shared handle), so a growing list is
// reallocated rather than copied value by value: large blocks are remapped, and a read of
// millions of cells does not hold the old and the new block side by side.
Q_DECLARE_TYPEINFO(ImportedValue, Q_RELOCATABLE_TYPE);

using ImportedValues = QList<ImportedValue>;

Q_DECLARE_METATYPE(ImportedValue)
