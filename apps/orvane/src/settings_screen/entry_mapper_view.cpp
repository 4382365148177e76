/*
 * Keeps two halves in step with the ColumnMappingsController, which holds the state: the view
 * stores no mapping of its own. attach finds the controller once the widget is placed, and refresh
 * then copies the controller's state into the rows and the header list. User actions run the other
 * way, from the child widgets' callbacks through assign, trailingPressed or the lambdas into the
 * controller. Until attach has found a controller, and after it is destroyed, these paths do
 * nothing.
 */
#include "settings_screen/entry_mapper_view.h"

#include "settings_screen/column_mapping_row.h"
#include "settings_screen/header_values_list.h"
#include "settings_screen/header_values_model.h"
#include "settings_screen/settings_screen_log_p.h"

#include <import/column_mappings_controller.h>
#include <qor_core_support/detach.h>
#include <view_framework/progress_ring.h>
#include <view_framework/scope.h>

#include <QHBoxLayout>
#include <QScrollArea>
#include <QStackedWidget>

#include <algorithm>

Q_LOGGING_CATEGORY(lcSettingsScreen, "orvane.settings_screen")

namespace {

// Starts a task nobody waits for and logs its failure, which would otherwise have no one to report
// to. The handler keeps the bare pointer, so the text must outlive the task; the callers here pass
// string literals.
void runLogged(QCoro::Task<> &&task, const char *what)
{
    detach(std::move(task), [what](std::exception_ptr error) {
        // An exception_ptr can't be inspected directly; throwing it again is how its type and
        // message are reached.
        try {
            std::rethrow_exception(error);
        } catch (const std::exception &e) {
            qCWarning(lcSettingsScreen) << what << "failed:" << e.what();
        } catch (...) {
            qCWarning(lcSettingsScreen) << what << "failed";
        }
    });
}

} // namespace

EntryMapperView::EntryMapperView(QWidget *parent)
    : QWidget(parent)
{
    Scope::onPlaced(this, [this] { attach(); });
    auto *halves = new QHBoxLayout(this);
    halves->setContentsMargins(0, 0, 0, 0);
    halves->setSpacing(8);

    _left = new QScrollArea(this);
    _left->setWidgetResizable(true);
    _left->setFrameShape(QFrame::NoFrame);
    auto *rows = new QWidget;
    _rowColumn = new QVBoxLayout(rows);
    _rowColumn->setContentsMargins(0, 0, 0, 0);
    _rowColumn->setSpacing(0);
    // The stretch stays the last item and takes the spare height, which packs the rows at the top.
    // refresh inserts before it: with two rows the count is 3, so the next row goes in at index 2.
    _rowColumn->addStretch(1);
    _left->setWidget(rows);
    // The card behind shows through; a scroll area paints the window colour by default.
    _left->viewport()->setAutoFillBackground(false);
    rows->setAutoFillBackground(false);
    halves->addWidget(_left, 1);

    _right = new QStackedWidget(this);
    _spinner = new ProgressRing;
    _spinner->setValue(std::nullopt);
    _spinner->setFixedSize(40, 40);
    auto *spinnerBox = new QWidget;
    auto *centre = new QVBoxLayout(spinnerBox);
    centre->addWidget(_spinner, 0, Qt::AlignCenter);
    // The spinner is page 0 and the header list page 1. refresh and showsFileSpinner use these
    // numbers, so the order of the two addWidget calls matters.
    _right->addWidget(spinnerBox);
    _headers = new HeaderValuesList({
        .checked =
            [this](const QString &header) {
                if (_controller)
                    runLogged(_controller->toggleActiveMapping(header), "assigning a column");
            },
        .dragStarted =
            [this] {
                if (_controller)
                    _controller->startDragging();
            },
        .dragEnded =
            [this] {
                if (_controller)
                    _controller->stopDragging();
            },
    });
    _right->addWidget(_headers);
    halves->addWidget(_right, 1);
}

EntryMapperView::~EntryMapperView() = default;

bool EntryMapperView::showsFileSpinner() const
{
    return _right->currentIndex() == 0;
}

void EntryMapperView::attach()
{
    // Being placed again must not watch the same controller twice. If the controller has been
    // destroyed, the QPointer is null and a new one is looked up.
    if (_controller)
        return;
    _controller = Scope::watch<ColumnMappingsController>(this, &EntryMapperView::refresh);
    if (_controller)
        refresh();
}

void EntryMapperView::refresh()
{
    if (!_controller)
        return;
    const ColumnMappings &mappings = _controller->columnMappings();
    // Rows are kept by position; a row that goes is deleted later, as its own button may be
    // the one whose press removed its mapping.
    while (_rows.size() > mappings.size()) {
        // Rows leave from the end: going from five mappings to three drops rows 4 and 3, and the
        // rest take new contents below. Hiding comes first because the deletion waits for the
        // event loop.
        ColumnMappingRow *row = _rows.takeLast();
        row->hide();
        row->deleteLater();
    }
    while (_rows.size() < mappings.size()) {
        auto *row = new ColumnMappingRow({
            .tapped =
                [this](const ColumnMapping &m) {
                    if (_controller)
                        _controller->setActiveMapping(m);
                },
            .trailingPressed
            = [this](const ColumnMapping &m, bool mandatory) { trailingPressed(m, mandatory); },
            .dropped = [this](const ColumnMapping &m, const QString &header) { assign(m, header); },
        });
        _rowColumn->insertWidget(_rowColumn->count() - 1, row);
        _rows.append(row);
    }
    const QString active = _controller->activeField();
    for (qsizetype i = 0; i < mappings.size(); ++i) {
        const ColumnMapping &mapping = mappings.at(i);
        _rows[i]->setState({
            .mapping = mapping,
            .mandatory = _controller->isMandatoryField(mapping.fieldName(), mapping.entityType()),
            .active = !active.isEmpty() && mapping.fieldName() == active,
            .loadingFromDB = _controller->isLoadingFromDB(),
            .dragging = _controller->isDraggingImportedValue(),
        });
    }

    if (_controller->isLoadingFromFile()) {
        _right->setCurrentIndex(0);
    } else {
        _right->setCurrentIndex(1);
        // The sheet names run parallel to the values. One non-empty name keeps the whole list,
        // blanks included, so that positions still match: "", "", "B" stays three entries, while
        // "", "" becomes an empty list.
        const ImportedValues available = _controller->availableHeaderValues();
        QStringList sheets;
        bool named = false;
        for (const ImportedValue &value : available) {
            sheets.append(_controller->sheetNameOf(value));
            named = named || !sheets.constLast().isEmpty();
        }
        if (!named)
            sheets.clear();
        // Setting the values resets the model and scrolls to the top, so it is done only on a real
        // difference. Other changes, such as a drag starting, leave the user's place in the list
        // alone.
        if (available != _headers->headerModel()->values()
            || sheets != _headers->headerModel()->sheetNames()) {
            _headers->headerModel()->setValues(available, sheets);
            _headers->scrollToTop();
        }
    }
}

void EntryMapperView::assign(const ColumnMapping &mapping, const QString &header)
{
    if (!_controller)
        return;
    // Only a value of this file's header row may be assigned: a payload from an older list or
    // another window would otherwise be stored as a column the file does not have.
    const ImportedValues available = _controller->availableHeaderValues();
    const bool known = std::any_of(available.cbegin(), available.cend(),
        [&header](const ImportedValue &value) { return value.value() == header; });
    if (!known) {
        qCInfo(lcSettingsScreen) << "ignored a dropped header the file does not hold";
        return;
    }
    // toggleActiveMapping takes only the header and works on the active mapping, so the row that
    // received the drop has to become active first.
    _controller->setActiveMapping(mapping);
    runLogged(_controller->toggleActiveMapping(header), "assigning a dropped column");
}

void EntryMapperView::trailingPressed(const ColumnMapping &mapping, bool mandatory)
{
    if (!_controller)
        return;
    // A mandatory field keeps its row: pressing its button clears the column by toggling its own
    // header, or, with no column yet, just makes the field active. An optional field is toggled as
    // a whole, whether or not it has a column.
    if (mapping.isAssigned()) {
        if (mandatory) {
            _controller->setActiveMapping(mapping);
            runLogged(_controller->toggleActiveMapping(mapping.header()), "clearing a column");
        } else {
            _controller->toggleOptionalMapping(mapping.fieldName(), mapping.entityType());
        }
    } else if (mandatory) {
        _controller->setActiveMapping(mapping);
    } else {
        _controller->toggleOptionalMapping(mapping.fieldName(), mapping.entityType());
    }
}
