#include "qor_elements/page_content_element_builder.h"

#include "page_content_widgets_p.h"

#include <formatters/numeric.h>
#include <qor_themes/app_theme.h>

using namespace Qt::StringLiterals;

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

QList<MultiLineRow> multiLineRows(const QString &text)
{
    QList<MultiLineRow> rows;
    const QStringList lines = text.split(u'\n');
    for (const QString &line : lines) {
        if (line.isEmpty())
            continue;
        const QStringList cells = line.split(u'\t');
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

ElementSpec itemText(const QString &text, std::optional<QColor> color, bool bold)
{
    ElementSpec spec;
    spec.kind = ElementKind::itemText;
    spec.text = text;
    spec.role = bold ? TextRole::displaySmall : TextRole::displayMedium;
    spec.color = std::move(color);
    spec.bold = bold;
    return spec;
}

ElementSpec itemDate(const QString &text)
{
    ElementSpec spec;
    spec.kind = ElementKind::itemDate;
    spec.text = text;
    spec.role = TextRole::displayMedium;
    return spec;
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

ElementSpec PageContentElementBuilder::elementSpec(const DisplayContent &record) const
{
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
        ElementSpec spec;
        spec.kind = ElementKind::decimalValue;
        spec.value = decimalOf(text());
        spec.prefix = u"€ "_s;
        spec.text = formatDecimal(spec.value, spec.prefix);
        spec.role = TextRole::bodyMedium;
        spec.color = color();
        spec.alignment = Qt::AlignHCenter;
        return spec;
    }
    case DisplayContentTypes::date:
    case DisplayContentTypes::dateTime:
        return itemDate(text());
    case DisplayContentTypes::status: {
        ElementSpec spec;
        spec.kind = ElementKind::itemStatus;
        spec.text = text();
        spec.role = TextRole::titleMedium;
        spec.color = color();
        spec.alignment = Qt::AlignLeft;
        return spec;
    }
    case DisplayContentTypes::placeholder:
    case DisplayContentTypes::multiLine:
    case DisplayContentTypes::hidden:
        break;
    }
    return {};
}

RowSpec PageContentElementBuilder::rowSpec(const DisplayContent &record) const
{
    const QString text = _valueText ? _valueText(record.key()) : QString();
    if (text.isEmpty())
        return {};
    RowSpec row;
    row.label = record.label();
    switch (record.type()) {
    case DisplayContentTypes::detail:
        row.form = RowForm::detailRow;
        row.element = elementSpec(record);
        return row;
    case DisplayContentTypes::multiLine:
        row.form = RowForm::detailRow;
        row.element.kind = ElementKind::multiLineText;
        row.element.text = text;
        row.element.role = TextRole::bodySmall;
        row.element.lines = multiLineRows(text);
        return row;
    case DisplayContentTypes::currency:
    case DisplayContentTypes::date:
    case DisplayContentTypes::dateTime:
    case DisplayContentTypes::status:
    case DisplayContentTypes::value:
        row.form = RowForm::valueRow;
        row.element = elementSpec(record);
        return row;
    case DisplayContentTypes::summary:
        row.form = RowForm::summaryRow;
        row.element = elementSpec(record);
        return row;
    case DisplayContentTypes::placeholder:
    case DisplayContentTypes::hidden:
        break;
    }
    return {};
}

std::unique_ptr<QWidget> PageContentElementBuilder::buildRowElement(
    const DisplayContent &record) const
{
    RowSpec spec = rowSpec(record);
    if (spec.isEmpty())
        return makeEmptyView();
    return std::make_unique<RowView>(std::move(spec));
}

std::unique_ptr<QWidget> PageContentElementBuilder::buildElement(const DisplayContent &record) const
{
    ElementSpec spec = elementSpec(record);
    if (spec.isEmpty())
        return makeEmptyView();
    return std::make_unique<ElementView>(std::move(spec));
}
