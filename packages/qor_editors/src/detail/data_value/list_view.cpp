#include "qor_editors/detail/data_value/list_view.h"

#include "qor_editors/detail/data_value/choices_model.h"
#include "tile_delegate_p.h"

#include <qor_elements/text_search_box.h>
#include <qor_language/qor_language.h>
#include <qor_themes/app_theme.h>
#include <view_framework/list_scroller.h>
#include <view_framework/scope.h>

#include <QLabel>
#include <QListView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qor_editors {

namespace {

constexpr int searchInset = 10;

} // namespace

DataValueListView::DataValueListView(const DataValue &selected, const QList<DataValue> &choices,
    SelectCallback onSelect, QWidget *parent)
    : QWidget(parent)
    , _onSelect(std::move(onSelect))
    , _choices(new DataValueChoicesModel(this))
    , _filter(new DataValueFilterModel(this))
    , _controller(new ListScroller(this))
{
    // Made before it was placed in the view tree, it finds its models once it is placed.
    Scope::onPlaced(this, [this] {
        if (!_lang)
            refresh();
    });
    _filter->setChoicesModel(_choices);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    _searchRow = new QWidget(this);
    auto *searchLayout = new QVBoxLayout(_searchRow);
    searchLayout->setContentsMargins(searchInset, 0, searchInset, 0);
    _searchBox = new TextSearchBox(
        &_searchController, [this](const QString &text) { applyFilter(text); }, _searchRow);
    _searchBox->setObjectName(u"choiceSearch"_s);
    _searchBox->setPlaceholderText(QString());
    searchLayout->addWidget(_searchBox);
    column->addWidget(_searchRow);

    _emptyEntry = new QLabel(this);
    _emptyEntry->setObjectName(u"choicesEmptyEntry"_s);
    _emptyEntry->setContentsMargins(
        DataValueTileDelegate::horizontalPadding, 0, DataValueTileDelegate::horizontalPadding, 0);
    _emptyEntry->setMinimumHeight(DataValueTileDelegate::tileHeight);
    column->addWidget(_emptyEntry);

    _list = new QListView(this);
    _list->setObjectName(u"choicesList"_s);
    _list->setModel(_filter);
    _list->setItemDelegate(new DataValueTileDelegate(_list));
    // Every tile has one height, so the view lays out thousands of rows without asking each.
    _list->setUniformItemSizes(true);
    _list->setSelectionMode(QAbstractItemView::NoSelection);
    _list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    _list->setFrameShape(QFrame::NoFrame);
    _list->setMouseTracking(true);
    _list->viewport()->setAutoFillBackground(false);
    column->addWidget(_list, 1);
    _controller->attach(_list);
    connect(_list, &QListView::clicked, this, &DataValueListView::choose);

    _choices->setSelected(selected);
    _choices->setChoices(choices);
    refresh();
}

DataValueListView::~DataValueListView() = default;

void DataValueListView::setChoices(const QList<DataValue> &choices)
{
    if (_choices->setChoices(choices))
        updateVisibility();
}

void DataValueListView::setSelected(const DataValue &selected)
{
    _choices->setSelected(selected);
}

void DataValueListView::applyFilter(const QString &text)
{
    _filter->setSearchText(text);
    updateVisibility();
}

void DataValueListView::choose(const QModelIndex &proxyIndex)
{
    if (!proxyIndex.isValid() || !_onSelect)
        return;
    const DataValue choice = _choices->choice(_filter->mapToSource(proxyIndex).row());
    // The callback may rebuild whoever holds this view; it runs on a copy.
    const SelectCallback onSelect = _onSelect;
    onSelect(choice);
}

QString DataValueListView::translate(const QString &key) const
{
    return _lang ? _lang->translate(key, {.capitalize = true}) : key;
}

void DataValueListView::updateVisibility()
{
    const bool hasChoices = _choices->rowCount() > 0;
    const bool hasMatches = _filter->rowCount() > 0;
    _searchRow->setVisible(hasChoices);
    _list->setVisible(hasChoices);
    _emptyEntry->setVisible(!hasChoices || !hasMatches);
    _emptyEntry->setText(
        translate(hasChoices ? u"editors.no_data_found"_s : u"editors.no_data_available"_s));
}

void DataValueListView::refresh()
{
    if (!_lang)
        _lang = Scope::find<LanguageModel>(this);
    const AppTheme &theme = currentTheme(this);
    const TextStyle &style = theme.textTheme.titleMedium;
    _emptyEntry->setFont(style.font);
    QPalette palette = _emptyEntry->palette();
    palette.setColor(
        QPalette::WindowText, style.color.isValid() ? style.color : theme.colorScheme.onSurface);
    _emptyEntry->setPalette(palette);
    updateVisibility();
    _list->viewport()->update();
}

} // namespace qor_editors
