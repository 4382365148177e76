/*
 * Shows a list of values narrowed by a search text and reports the one clicked. The choices model
 * holds the full list, the filter model sits between it and the view, and the delegate marks the
 * selected value. View rows are therefore filter rows and must be mapped back before a choice is
 * read.
 */
#include <qor_transaction_relations/data_value_list_view.h>

#include "relation_tile_delegate_p.h"

#include <qor_editors/detail/data_value/choices_model.h>

#include <QFrame>
#include <QListView>
#include <QVBoxLayout>

namespace qor_transaction_relations {

DataValueListView::DataValueListView(QWidget *parent)
    : QWidget(parent)
    , _list(new QListView(this))
    , _choices(new qor_editors::DataValueChoicesModel(this))
    , _filter(new qor_editors::DataValueFilterModel(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_list);
    _filter->setChoicesModel(_choices);
    _list->setModel(_filter);
    _list->setItemDelegate(new RelationTileDelegate(_list));
    // Qt measures one item and takes its size for the rest, so the delegate has to keep rows of
    // equal height.
    _list->setUniformItemSizes(true);
    _list->setFrameShape(QFrame::NoFrame);
    _list->setMouseTracking(true);
    // The chosen value is marked through the delegate's selectedId, so Qt's own selection is
    // switched off.
    _list->setSelectionMode(QAbstractItemView::NoSelection);
    _list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    _list->viewport()->setAutoFillBackground(false);
    connect(_list, &QListView::clicked, this, [this](const QModelIndex &index) {
        // If the filter leaves source rows 2 and 5, a click on view row 1 maps to source row 5.
        // The choice is held in a local value, so the callback may replace the list.
        const DataValue choice = _choices->choice(_filter->mapToSource(index).row());
        if (_onSelect)
            _onSelect(choice);
    });
}

DataValueListView::~DataValueListView() = default;

void DataValueListView::setChoices(const QList<DataValue> &choices)
{
    // The scroll position is kept unless the model answers true, so a refresh need not throw the
    // user back to the top.
    if (_choices->setChoices(choices))
        _list->scrollToTop();
}

void DataValueListView::setSearchText(const QString &text)
{
    // Compared in lower case: with "ann" in the filter, "Ann" does not filter again.
    if (text.toLower() != _filter->searchText())
        _filter->setSearchText(text);
}

void DataValueListView::setSelected(const DataValue &selected)
{
    // The cast relies on the delegate set in the constructor; another delegate type there would
    // break it.
    auto *delegate = static_cast<RelationTileDelegate *>(_list->itemDelegate());
    if (delegate->selectedId == selected.identifier())
        return;
    delegate->selectedId = selected.identifier();
    // No model data changed, so the view has to be told to repaint.
    _list->viewport()->update();
}

QList<DataValue> DataValueListView::shownChoices() const
{
    QList<DataValue> shown;
    for (int row = 0; row < _filter->rowCount(); ++row)
        shown << _choices->choice(_filter->mapToSource(_filter->index(row, 0)).row());
    return shown;
}

bool DataValueListView::selectShownRow(int row)
{
    // Rows count what the filter shows: with three shown, 0 to 2 are accepted and 3 returns false.
    if (row < 0 || row >= _filter->rowCount())
        return false;
    // Takes the same path as a mouse click, so mapping and callback stay in one place.
    Q_EMIT _list->clicked(_filter->index(row, 0));
    return true;
}

} // namespace qor_transaction_relations
