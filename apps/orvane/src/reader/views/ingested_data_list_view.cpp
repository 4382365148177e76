#include "reader/views/ingested_data_list_view.h"

#include "reader/views/mapping_progress_page.h"
#include "title_bar_p.h"

#include <import/column_mappings_controller.h>
#include <import/fields_controller.h>
#include <import/mapped_values_controller.h>
#include <view_framework/navigator.h>
#include <view_framework/post_frame.h>
#include <view_framework/scope.h>

#include <QEvent>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

IngestedDataListView::IngestedDataListView(QWidget *parent)
    : QWidget(parent)
{
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(0);
    _titleBar = new reader_views::TitleBar(
        u"settings"_s,
        [this] {
            if (Navigator *navigator = reader_views::navigatorOf(this))
                navigator->pushNamed(u"/settings"_s);
        },
        this);
    _titleBar->trailingButton()->setToolTip(u"Column mapping"_s);
    _titleBar->setTitle(u"Mapping progress overview"_s);
    _column->addWidget(_titleBar);
    setViewer(std::make_unique<MappingProgressPage>());
}

IngestedDataListView::~IngestedDataListView() = default;

bool IngestedDataListView::event(QEvent *event)
{
    if (!_fields && (event->type() == QEvent::ParentChange || event->type() == QEvent::Show))
        refresh();
    return QWidget::event(event);
}

void IngestedDataListView::refresh()
{
    _fields = Scope::watch<FieldsController>(this, &IngestedDataListView::refresh);
    // Completion turns on the fields' values, and the fields controller does not notify when
    // one of them changes; rows make their values controllers after this, hence the second
    // look once they are laid out.
    if (_fields) {
        for (MappedValuesController *values : _fields->valueControllers()) {
            connect(values, &ChangeNotifier::changed, this, &IngestedDataListView::refresh,
                Qt::UniqueConnection);
        }
        if (!_hasLookedAgain) {
            _hasLookedAgain = true;
            refreshAfterFrame();
        }
    }
    // New column mappings get new rows, and with them new values controllers.
    if (ColumnMappingsController *columns = Scope::find<ColumnMappingsController>(this)) {
        connect(columns, &ChangeNotifier::changed, this, &IngestedDataListView::refreshAfterFrame,
            Qt::UniqueConnection);
    }
    const bool isComplete = _fields && _fields->mappingComplete();
    _titleBar->setTitle(isComplete ? u"Mapped transactions"_s : u"Mapping progress overview"_s);
    if (_actionColumn)
        _actionColumn->setVisible(isComplete);
}

void IngestedDataListView::refreshAfterFrame()
{
    afterFrame(this, [this] { refresh(); });
}

void IngestedDataListView::setViewer(std::unique_ptr<QWidget> viewer)
{
    delete _viewer.data();
    _viewer = viewer.release();
    if (_viewer)
        _column->insertWidget(1, _viewer, 1);
}

void IngestedDataListView::setActionColumn(std::unique_ptr<QWidget> column)
{
    delete _actionColumn.data();
    _actionColumn = column.release();
    if (_actionColumn) {
        _column->addWidget(_actionColumn);
        refresh();
    }
}

QString IngestedDataListView::title() const
{
    return _titleBar->title();
}

MappingProgressPage *IngestedDataListView::progressPage() const
{
    return qobject_cast<MappingProgressPage *>(_viewer.data());
}

QAbstractButton *IngestedDataListView::settingsButton() const
{
    return _titleBar->trailingButton();
}
