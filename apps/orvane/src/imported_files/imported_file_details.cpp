/*
 * Shows a file's facts as text lines and lets the user choose its stored mapping from a searchable
 * dropdown. refresh() runs from the constructor and from each setFile(): it rewrites the facts,
 * asks the controller for the choices and rebuilds the dropdown's model only if they changed. A
 * choice goes back to the controller by identifier; the facts change only when setFile() brings
 * the changed file. The delegate paints the choices from the roles that refresh() stores.
 */
#include "imported_files/imported_file_details.h"

#include "imported_files/imported_files_controller.h"

#include <qor_core_support/enum_names.h>
#include <qor_inputs/searchable_dropdown.h>
#include <qor_themes/app_theme.h>

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The number of labels made in the constructor and of texts listed in refresh(); all three must
// change together.
constexpr int factCount = 5;
constexpr int identifierRole = Qt::UserRole + 2;
constexpr int nameRole = Qt::UserRole + 3;

/// A choice as its identifier, an arrow and the source's name in semi-bold, all at 14 pixels.
class SourceChoiceDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Lets the style draw the row without its text, so that its background and selection look like
    // any other item's, then draws the text itself, because one item text cannot mix two fonts.
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override
    {
        QStyleOptionViewItem background = option;
        initStyleOption(&background, index);
        background.text.clear();
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);

        const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &background, widget)
                               .adjusted(4, 0, -4, 0);
        const QString lead = index.data(identifierRole).toString() + u" -> "_s;
        QFont regular = option.font;
        regular.setPixelSize(14);
        QFont semiBold = regular;
        semiBold.setWeight(QFont::DemiBold);
        const QColor ink = option.palette.color(
            option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text);
        // The view's painter is used for the other rows too, so pen and font are put back
        // afterwards.
        painter->save();
        painter->setPen(ink);
        painter->setFont(regular);
        painter->drawText(area, Qt::AlignVCenter | Qt::AlignLeft, lead);
        const int leadWidth = QFontMetrics(regular).horizontalAdvance(lead);
        painter->setFont(semiBold);
        // Only the name is shortened. In an area 200 pixels wide with a lead of 40, the name gets
        // 160 and is cut with an ellipsis if it is longer.
        const QRect rest = area.adjusted(leadWidth, 0, 0, 0);
        painter->drawText(rest, Qt::AlignVCenter | Qt::AlignLeft,
            QFontMetrics(semiBold).elidedText(
                index.data(nameRole).toString(), Qt::ElideRight, rest.width()));
        painter->restore();
    }
};

} // namespace

ImportedFileDetails::ImportedFileDetails(
    ImportedFilesController *controller, const ImportedFile &file, QWidget *parent)
    : QWidget(parent)
    , _controller(controller)
    , _file(file)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    const TextStyle &style = currentTheme(this).textTheme.bodyMedium;
    for (int i = 0; i < factCount; ++i) {
        auto *fact = new QLabel(this);
        fact->setFont(style.font);
        // Plain text lines: a tap on them is a tap on the file's card.
        column->addWidget(fact);
        _facts.append(fact);
    }
    _choices = new QStandardItemModel(this);
    _dropdown = new SearchableDropdown(this);
    _dropdown->setModel(_choices);
    _dropdown->setItemDelegate(new SourceChoiceDelegate(this));
    _dropdown->setSearchHint(u"Start typing to find stored mappings "_s);
    column->addSpacing(6);
    column->addWidget(_dropdown);
    connect(_dropdown, &SearchableDropdown::activated, this, [this](int row) {
        // row indexes _choiceIdentifiers, which is filled in step with the model's rows. Row 0 is
        // the "new" entry, for which the controller changes nothing.
        if (row >= 0 && row < _choiceIdentifiers.size() && _controller)
            _controller->updateSourceName(_file, _choiceIdentifiers.at(row));
    });
    refresh();
}

ImportedFileDetails::~ImportedFileDetails() = default;

void ImportedFileDetails::setFile(const ImportedFile &file)
{
    _file = file;
    refresh();
}

QStringList ImportedFileDetails::facts() const
{
    QStringList texts;
    for (const QLabel *fact : _facts)
        texts << fact->text();
    return texts;
}

void ImportedFileDetails::refresh()
{
    const QStringList texts {_file.path(), _file.sourceNumber(), enumName(_file.state()),
        _file.fileType(), _file.date().toString()};
    for (int i = 0; i < factCount; ++i)
        _facts.at(i)->setText(texts.at(i));

    // Set before the early return below, so a new source number shows even when the choices are
    // the same.
    _dropdown->setHint(_file.fileName());
    _dropdown->setCurrentText(_file.sourceNumber());

    const QList<DataValue> sources
        = _controller ? _controller->getSources(_file) : QList<DataValue>();
    QStringList keys;
    // One key per choice holds all three strings the menu is built from, so a renamed source
    // rebuilds the menu just as an added or moved one does.
    for (const DataValue &value : sources)
        keys << value.identifier() + u'\n' + value.displayValue() + u'\n' + value.searchString();
    // The menu keeps its rows (and an open popup its place) while the choices stay the same.
    if (keys == _choiceKeys)
        return;
    _choiceKeys = keys;
    _choices->clear();
    _choiceIdentifiers.clear();
    for (const DataValue &value : sources) {
        auto *item = new QStandardItem(value.identifier() + u" -> "_s + value.displayValue());
        item->setData(value.searchString(), SearchableDropdown::searchTextRole);
        item->setData(value.identifier(), identifierRole);
        item->setData(value.displayValue(), nameRole);
        item->setEditable(false);
        _choices->appendRow(item);
        _choiceIdentifiers << value.identifier();
    }
}
