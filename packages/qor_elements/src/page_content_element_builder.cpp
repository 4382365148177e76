/*
 * Turns a display record into a shape, plain data that says what to draw, and into a widget on
 * request. The constructor's two callbacks supply the text and colour for a record's key, and the
 * record's type picks the kind, text role and alignment. rowShape wraps an element shape with a
 * label and a row form, while tableCellShape adds the multi-line case that elementShape leaves
 * empty. buildElement and buildRowElement hand the finished shape to a view, or return an empty
 * view when there is nothing to show.
 */
#include "qor_elements/page_content_element_builder.h"

#include "page_content_widgets_p.h"

#include <formatters/numeric.h>
#include <qor_themes/app_theme.h>

using namespace Qt::StringLiterals;

// Returns a reference into the theme, so the result must not outlive the theme passed in. A role
// that matches no case falls back to bodyMedium.
const TextStyle &textStyleFor(const AppTheme &theme, TextRole role)
{
    switch (role) {
    case TextRole::displayMedium:
        return theme.textTheme.displayMedium;
    case TextRole::displaySmall:
        return theme.textTheme.displaySmall;
    case TextRole::titleMedium:
        return theme.textTheme.titleMedium;
    case TextRole::bodyMedium:
        return theme.textTheme.bodyMedium;
    case TextRole::bodySmall:
        return theme.textTheme.bodySmall;
    }
    return theme.textTheme.bodyMedium;
}

// Puts a zero-width space before each character and one after the last, which gives a break
// opportunity at each position. "ab" becomes five characters, hence the reservation of size * 2 +
// 1.
QString ellipseDisplayText(const QString &text)
{
    constexpr QChar zeroWidthSpace(0x200B);
    QString shown;
    shown.reserve(text.size() * 2 + 1);
    for (QChar c : text) {
        shown += zeroWidthSpace;
        shown += c;
    }
    shown += zeroWidthSpace;
    return shown;
}

// Splits text into rows at line feeds and into cells at tabs. Empty lines are dropped, so
// "a\tb\n\nc" gives two rows, the first with two cells and the second with one. Text made only of
// line feeds gives no rows, which tableCellShape relies on.
QList<MultiLineRow> multiLineRows(const QString &text)
{
    QList<MultiLineRow> rows;
    const QStringList lines = text.split(u'\n');
    for (const QString &line : lines) {
        if (line.isEmpty())
            continue;
        const QStringList cells = line.split(u'\t');
        // The line is not empty here, so split returns at least one cell and back() is valid.
        const QString &last = cells.back();
        MultiLineRow row;
        row.reserve(cells.size());
        for (const QString &cell : cells)
            row.append(MultiLineCell {cell, cell != last});
        rows.append(std::move(row));
    }
    return rows;
}

namespace {

ElementShape itemText(const QString &text, std::optional<QColor> color, bool bold)
{
    ElementShape shape;
    shape.kind = ElementKind::itemText;
    shape.text = text;
    shape.role = bold ? TextRole::displaySmall : TextRole::displayMedium;
    shape.color = std::move(color);
    shape.bold = bold;
    return shape;
}

ElementShape itemDate(const QString &text)
{
    ElementShape shape;
    shape.kind = ElementKind::itemDate;
    shape.text = text;
    shape.role = TextRole::displayMedium;
    return shape;
}

// Keeps both the raw text and its parsed lines: the painter works from the lines, while the table
// model's display text uses the raw string.
ElementShape multiLineText(const QString &text, std::optional<QColor> color)
{
    ElementShape shape;
    shape.kind = ElementKind::multiLineText;
    shape.text = text;
    shape.role = TextRole::bodySmall;
    shape.color = std::move(color);
    shape.lines = multiLineRows(text);
    return shape;
}

double decimalOf(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? value : 0.0;
}

} // namespace

PageContentElementBuilder::PageContentElementBuilder(
    ValueTextCallback valueText, ColorCallback color)
    : _valueText(std::move(valueText))
    , _color(std::move(color))
{ }

ElementShape PageContentElementBuilder::elementShape(const DisplayContent &record) const
{
    // Both lambdas ask their callback only when a case calls them, so a hidden record costs no
    // lookup and a date never asks for a colour. An unset callback gives an empty text or no
    // colour.
    const auto text = [&] { return _valueText ? _valueText(record.key()) : QString(); };
    const auto color
        = [&]() -> std::optional<QColor> { return _color ? _color(record.key()) : std::nullopt; };
    switch (record.type()) {
    case DisplayContentTypes::detail:
    case DisplayContentTypes::value:
        return itemText(text(), color(), false);
    case DisplayContentTypes::summary:
        return itemText(text(), color(), true);
    case DisplayContentTypes::currency: {
        ElementShape shape;
        shape.kind = ElementKind::decimalValue;
        // The number is parsed first and the shown text is formatted from it, so value and text
        // agree even when the source text could not be parsed.
        shape.value = decimalOf(text());
        shape.prefix = u"€ "_s;
        shape.text = formatDecimal(shape.value, shape.prefix);
        shape.role = TextRole::bodyMedium;
        shape.color = color();
        shape.alignment = Qt::AlignHCenter;
        return shape;
    }
    case DisplayContentTypes::date:
    case DisplayContentTypes::dateTime:
        return itemDate(text());
    case DisplayContentTypes::status: {
        ElementShape shape;
        shape.kind = ElementKind::itemStatus;
        shape.text = text();
        shape.role = TextRole::titleMedium;
        shape.color = color();
        shape.alignment = Qt::AlignLeft;
        return shape;
    }
    // These types have no single-element form. Multi-line records get their shape in
    // tableCellShape and rowShape instead.
    case DisplayContentTypes::placeholder:
    case DisplayContentTypes::multiLine:
    case DisplayContentTypes::hidden:
        break;
    }
    return {};
}

// Differs from elementShape only for multi-line records, which a table cell can show.
ElementShape PageContentElementBuilder::tableCellShape(const DisplayContent &record) const
{
    if (record.type() != DisplayContentTypes::multiLine)
        return elementShape(record);
    ElementShape shape = multiLineText(_valueText ? _valueText(record.key()) : QString(),
        _color ? _color(record.key()) : std::nullopt);
    // No lines: an empty cell, not an empty frame.
    if (shape.lines.isEmpty())
        return {};
    return shape;
}

// A record with empty text gives an empty row, so its label is not shown alone. This check comes
// before the type is looked at, so an empty currency text drops the row instead of showing zero.
RowShape PageContentElementBuilder::rowShape(const DisplayContent &record) const
{
    const QString text = _valueText ? _valueText(record.key()) : QString();
    if (text.isEmpty())
        return {};
    RowShape row;
    row.label = record.label();
    switch (record.type()) {
    case DisplayContentTypes::detail:
        row.form = RowForm::detailRow;
        row.element = elementShape(record);
        return row;
    case DisplayContentTypes::multiLine:
        row.form = RowForm::detailRow;
        // Reuses the text already read above and passes no colour, so the lines are drawn in the
        // colour of their text role. The other types go through elementShape, which asks the
        // callbacks again.
        row.element = multiLineText(text, std::nullopt);
        return row;
    case DisplayContentTypes::currency:
    case DisplayContentTypes::date:
    case DisplayContentTypes::dateTime:
    case DisplayContentTypes::status:
    case DisplayContentTypes::value:
        row.form = RowForm::valueRow;
        row.element = elementShape(record);
        return row;
    case DisplayContentTypes::summary:
        row.form = RowForm::summaryRow;
        row.element = elementShape(record);
        return row;
    case DisplayContentTypes::placeholder:
    case DisplayContentTypes::hidden:
        break;
    }
    return {};
}

// Checks for emptiness before the shape is moved into the view, because the moved-from shape must
// not be read afterwards.
std::unique_ptr<QWidget> PageContentElementBuilder::buildRowElement(
    const DisplayContent &record) const
{
    RowShape shape = rowShape(record);
    if (shape.isEmpty())
        return makeEmptyView();
    return std::make_unique<RowView>(std::move(shape));
}

std::unique_ptr<QWidget> PageContentElementBuilder::buildElement(const DisplayContent &record) const
{
    ElementShape shape = elementShape(record);
    if (shape.isEmpty())
        return makeEmptyView();
    return std::make_unique<ElementView>(std::move(shape));
}
