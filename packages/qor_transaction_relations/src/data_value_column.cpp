/*
 * Puts a title and an icon button above a searchable list of values. A click on a row and a click
 * on the icon both report through the callback given to setData, the icon with an empty value that
 * stands for choosing nothing. The owner calls setData again whenever its data change, so the
 * method skips work where nothing differs.
 */
#include <qor_transaction_relations/data_value_column.h>

#include "relation_view_support_p.h"

#include <qor_themes/app_theme.h>
#include <qor_themes/material_icons.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qor_transaction_relations {

DataValueColumn::DataValueColumn(QWidget *parent)
    : QWidget(parent)
    , _title(new QLabel(this))
    , _icon(makeIconButton(this))
    , _list(new DataValueListView(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(8, 12, 4, 12);
    _title->setWordWrap(true);
    row->addWidget(_title, 1);
    row->addWidget(_icon);
    layout->addLayout(row);
    layout->addWidget(_list, 1);
    _icon->setToolTip(u"relation_deselect"_s);
    connect(_icon, &QToolButton::clicked, this, [this] {
        // Receivers have to accept a value with empty texts: this is how a choice is cleared.
        if (_onSelect)
            _onSelect(DataValue(QString(), QString(), QString(), false));
    });
    // Stays hidden until setData says whether there is anything to deselect.
    _icon->hide();
}

DataValueColumn::~DataValueColumn() = default;

void DataValueColumn::setData(const QString &title, const DataValue &selected,
    const QList<DataValue> &values, const QString &searchText,
    DataValueListView::SelectCallback onSelect, const QString &iconName, bool showIcon)
{
    const AppTheme &theme = currentTheme(this);
    applyStyle(_title, theme.textTheme.displayMedium);
    if (_title->text() != title)
        _title->setText(title);
    // Refreshes are frequent, so the icon is made anew only when its name differs from the last
    // one.
    if (iconName != _iconName) {
        _iconName = iconName;
        _icon->setIcon(materialIcon(iconName, theme.primaryColor, 24));
    }
    _icon->setVisible(showIcon);
    // Copied for the icon first and moved into the list after; the other way round the icon would
    // be left without a callback.
    _onSelect = onSelect;
    _list->setOnSelect(std::move(onSelect));
    _list->setChoices(values);
    _list->setSearchText(searchText);
    _list->setSelected(selected);
}

} // namespace qor_transaction_relations
