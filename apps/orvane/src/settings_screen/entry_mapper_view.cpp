#include "settings_screen/entry_mapper_view.h"

#include "settings_screen/settings_screen_log_p.h"

#include <import/column_mappings_controller.h>
#include <qor_core_support/detach.h>
#include <qor_themes/app_theme.h>
#include <qor_themes/material_icons.h>
#include <view_framework/animated_height_box.h>
#include <view_framework/progress_ring.h>
#include <view_framework/scope.h>

#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QToolButton>

#include <algorithm>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcSettingsScreen, "orvane.settings_screen")

namespace {

constexpr int kSlotDurationMs = 500;
constexpr int kSlotHeight = 50;
constexpr int kCheckBoxWidth = 40;
constexpr int kHeaderRowHeight = 40;
constexpr QSize kDragBox {200, 30};
// The theme has no colour for "done"; this green reads as assigned on every scheme we ship.
const QColor kAssignedColor(0x2e, 0x7d, 0x32);

QString headerOf(const QMimeData *data)
{
    if (!data || !data->hasFormat(QString::fromLatin1(kHeaderValueMimeType)))
        return {};
    return QString::fromUtf8(data->data(QString::fromLatin1(kHeaderValueMimeType)));
}

void runLogged(QCoro::Task<> &&task, const char *what)
{
    detach(std::move(task), [what](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception &e) {
            qCWarning(lcSettingsScreen) << what << "failed:" << e.what();
        } catch (...) {
            qCWarning(lcSettingsScreen) << what << "failed";
        }
    });
}

// Paints the empty check box in front of each header text.
class HeaderValueDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override
    {
        const AppTheme &theme = currentTheme(option.widget);
        painter->save();
        if (option.state & QStyle::State_MouseOver)
            painter->fillRect(option.rect, theme.highlightColor);
        const QRect box(
            option.rect.left(), option.rect.top(), kCheckBoxWidth, option.rect.height());
        materialIcon(u"check_box_outline_blank", theme.colorScheme.primary, 24)
            .paint(painter, box.adjusted(8, 8, -8, -8));
        painter->setFont(theme.textTheme.bodyMedium.font);
        painter->setPen(theme.textTheme.bodyMedium.color);
        QRect text = option.rect.adjusted(kCheckBoxWidth + 4, 0, -8, 0);
        // The sheet's name after the header, quieter, so that two sheets' headers of one text
        // are told apart; it gives way to the header when the row is narrow.
        const QString sheet = index.data(HeaderValuesModel::SheetNameRole).toString();
        if (!sheet.isEmpty()) {
            painter->save();
            painter->setFont(theme.textTheme.bodySmall.font);
            painter->setPen(theme.colorScheme.onSurfaceVariant);
            const int width
                = std::min(painter->fontMetrics().horizontalAdvance(sheet) + 8, text.width() / 2);
            const QRect sheetRect(text.right() - width, text.top(), width, text.height());
            painter->drawText(sheetRect, Qt::AlignVCenter | Qt::AlignRight,
                painter->fontMetrics().elidedText(sheet, Qt::ElideRight, width));
            painter->restore();
            text.setRight(sheetRect.left() - 4);
        }
        painter->setFont(theme.textTheme.bodyMedium.font);
        painter->setPen(theme.textTheme.bodyMedium.color);
        painter->drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
            painter->fontMetrics().elidedText(
                index.data(Qt::DisplayRole).toString(), Qt::ElideRight, text.width()));
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return {kCheckBoxWidth + 100, kHeaderRowHeight};
    }
};

} // namespace

// ---- HeaderValuesModel ----

void HeaderValuesModel::setValues(const ImportedValues &values, const QStringList &sheetNames)
{
    beginResetModel();
    _values = values;
    _sheetNames = sheetNames;
    endResetModel();
}

int HeaderValuesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_values.size());
}

QVariant HeaderValuesModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const QString sheet = _sheetNames.value(index.row());
    if (role == Qt::DisplayRole)
        return _values.at(index.row()).value();
    if (role == Qt::ToolTipRole)
        return sheet.isEmpty()
            ? _values.at(index.row()).value()
            : _values.at(index.row()).value() + u" (sheet \""_s + sheet + u"\")"_s;
    if (role == SheetNameRole)
        return sheet;
    return {};
}

Qt::ItemFlags HeaderValuesModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

QStringList HeaderValuesModel::mimeTypes() const
{
    return {QString::fromLatin1(kHeaderValueMimeType)};
}

QMimeData *HeaderValuesModel::mimeData(const QModelIndexList &indexes) const
{
    if (indexes.isEmpty() || !indexes.first().isValid())
        return nullptr;
    auto *data = new QMimeData;
    data->setData(QString::fromLatin1(kHeaderValueMimeType),
        _values.at(indexes.first().row()).value().toUtf8());
    return data;
}

Qt::DropActions HeaderValuesModel::supportedDragActions() const
{
    return Qt::CopyAction;
}

// ---- HeaderValuesList ----

HeaderValuesList::HeaderValuesList(Callbacks callbacks, QWidget *parent)
    : QListView(parent)
    , _callbacks(std::move(callbacks))
    , _model(new HeaderValuesModel(this))
{
    setModel(_model);
    setItemDelegate(new HeaderValueDelegate(this));
    setUniformItemSizes(true);
    // The view drags only selected rows; the delegate draws no selection, so the choice of a
    // single row stays invisible.
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::CopyAction);
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    viewport()->setAttribute(Qt::WA_Hover);
}

HeaderValuesList::~HeaderValuesList() = default;

QRect HeaderValuesList::checkBoxRect(int row) const
{
    const QRect rect = visualRect(_model->index(row, 0));
    return {rect.left(), rect.top(), kCheckBoxWidth, rect.height()};
}

QPixmap HeaderValuesList::dragPixmap(const QString &text, const QWidget *themed)
{
    const AppTheme &theme = currentTheme(themed);
    const qreal ratio = themed ? themed->devicePixelRatioF() : 1.0;
    QPixmap pixmap(kDragBox * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(theme.cardColor);
    QPainter painter(&pixmap);
    painter.setPen(theme.colorScheme.primary);
    painter.drawRect(QRect(QPoint(0, 0), kDragBox).adjusted(0, 0, -1, -1));
    painter.setFont(theme.textTheme.bodyMedium.font);
    painter.setPen(theme.textTheme.bodyMedium.color);
    const QRect box(QPoint(0, 0), kDragBox);
    painter.drawText(box, Qt::AlignCenter,
        painter.fontMetrics().elidedText(text, Qt::ElideRight, box.width() - 8));
    return pixmap;
}

void HeaderValuesList::startDrag(Qt::DropActions supportedActions)
{
    const QModelIndex index = currentIndex();
    if (!index.isValid())
        return;
    QMimeData *data = _model->mimeData({index});
    if (!data)
        return;
    const QString text = index.data(Qt::DisplayRole).toString();
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    drag->setPixmap(dragPixmap(text, this));
    drag->setHotSpot(QPoint(kDragBox.width() / 2, kDragBox.height() / 2));
    QPointer<HeaderValuesList> self(this);
    if (_callbacks.dragStarted)
        _callbacks.dragStarted();
    drag->exec(supportedActions & Qt::CopyAction ? Qt::CopyAction : supportedActions);
    // The drop may have rebuilt the screen around the list; the callbacks reach the
    // controller, which outlives a single drag.
    if (self && self->_callbacks.dragEnded)
        self->_callbacks.dragEnded();
}

void HeaderValuesList::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && event->button() == Qt::LeftButton
        && checkBoxRect(index.row()).contains(event->position().toPoint())) {
        if (_callbacks.checked)
            _callbacks.checked(index.data(Qt::DisplayRole).toString());
        event->accept();
        return;
    }
    // The view starts a drag from its current index.
    if (index.isValid())
        setCurrentIndex(index);
    QListView::mousePressEvent(event);
}

// ---- MappingDropTarget ----

MappingDropTarget::MappingDropTarget(std::function<void(const QString &)> dropped, QWidget *parent)
    : QWidget(parent)
    , _dropped(std::move(dropped))
{
    setAcceptDrops(true);
}

void MappingDropTarget::dragEnterEvent(QDragEnterEvent *event)
{
    if (headerOf(event->mimeData()).isEmpty())
        return event->ignore();
    event->acceptProposedAction();
}

void MappingDropTarget::dragMoveEvent(QDragMoveEvent *event)
{
    if (headerOf(event->mimeData()).isEmpty())
        return event->ignore();
    event->acceptProposedAction();
}

void MappingDropTarget::dropEvent(QDropEvent *event)
{
    const QString header = headerOf(event->mimeData());
    if (header.isEmpty())
        return event->ignore();
    event->acceptProposedAction();
    if (_dropped)
        _dropped(header);
}

void MappingDropTarget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const AppTheme &theme = currentTheme(this);
    const QRect box(0, 0, 24, 24);
    materialIcon(u"add", theme.colorScheme.primary, 24)
        .paint(&painter, box.translated(rect().center() - box.center()));
}

// ---- ColumnMappingRow ----

ColumnMappingRow::ColumnMappingRow(Callbacks callbacks, QWidget *parent)
    : QWidget(parent)
    , _callbacks(std::move(callbacks))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(8, 4, 8, 4);
    column->setSpacing(2);

    auto *title = new QHBoxLayout;
    title->setSpacing(8);
    auto *fieldHalf = new QVBoxLayout;
    fieldHalf->setSpacing(0);
    _fieldCaption = new QLabel(this);
    _fieldName = new QLabel(this);
    fieldHalf->addWidget(_fieldCaption);
    fieldHalf->addWidget(_fieldName);
    auto *headerHalf = new QVBoxLayout;
    headerHalf->setSpacing(0);
    _headerCaption = new QLabel(u"Imported value"_s, this);
    _header = new QLabel(this);
    _progress = new QProgressBar(this);
    _progress->setRange(0, 0);
    _progress->setTextVisible(false);
    _progress->setFixedHeight(4);
    headerHalf->addWidget(_headerCaption);
    headerHalf->addWidget(_header);
    headerHalf->addWidget(_progress);
    title->addLayout(fieldHalf, 1);
    title->addLayout(headerHalf, 1);
    _trailing = new QToolButton(this);
    _trailing->setAutoRaise(true);
    _trailing->setIconSize(QSize(24, 24));
    title->addWidget(_trailing, 0, Qt::AlignVCenter);
    column->addLayout(title);

    _slot = new AnimatedHeightBox(kSlotDurationMs, this);
    column->addWidget(_slot);

    connect(_trailing, &QToolButton::clicked, this, [this] {
        if (_callbacks.trailingPressed)
            _callbacks.trailingPressed(_state.mapping, _state.mandatory);
    });
}

ColumnMappingRow::~ColumnMappingRow() = default;

void ColumnMappingRow::setState(const State &state)
{
    const bool slotWasOpen = _hasState && _state.dragging && !_state.mapping.isAssigned();
    _state = state;
    const bool animate = _hasState && isVisible();
    _hasState = true;

    const AppTheme &theme = currentTheme(this);
    const bool transaction = state.mapping.entityType() == EntityTypes::transaction;
    _fieldCaption->setText(transaction ? u"Transaction field"_s : u"Item contents field"_s);
    _fieldCaption->setFont(theme.textTheme.labelSmall.font);
    _headerCaption->setFont(theme.textTheme.labelSmall.font);
    _fieldName->setText(state.mapping.fieldName());
    _header->setText(state.mapping.header());
    _header->setVisible(!state.loadingFromDB);
    _progress->setVisible(state.loadingFromDB);
    QColor bar = theme.colorScheme.primary;
    bar.setAlphaF(0.2);
    _progress->setStyleSheet(u"QProgressBar { border: none; background: transparent; }"
                             "QProgressBar::chunk { background: "_s
        + bar.name(QColor::HexArgb) + u"; }"_s);

    const bool assigned = state.mapping.isAssigned();
    _trailingIcon = assigned ? u"lock"_s : state.mandatory ? u"lock_open"_s : u"delete"_s;
    const QColor iconColor = assigned ? kAssignedColor : theme.colorScheme.primary;
    _trailing->setIcon(materialIcon(_trailingIcon, iconColor, 24));

    const bool slotOpen = state.dragging && !assigned;
    if (slotOpen && !_target) {
        _target = new MappingDropTarget([this](const QString &header) {
            if (_callbacks.dropped)
                _callbacks.dropped(_state.mapping, header);
        });
        _slot->setChild(_target);
    } else if (!slotOpen && _target) {
        _slot->setChild(nullptr);
    }
    _slot->setStyleSheet(slotOpen ? u"AnimatedHeightBox { border: 1px solid "_s
                + theme.colorScheme.primary.name() + u"; }"_s
                                  : QString());
    _slot->setAttribute(Qt::WA_StyledBackground, slotOpen);
    if (slotOpen != slotWasOpen || !animate)
        _slot->setTargetHeight(slotOpen ? kSlotHeight : 0, animate);
    update();
}

QString ColumnMappingRow::headerText() const
{
    return _header->text();
}

bool ColumnMappingRow::showsProgress() const
{
    return _state.loadingFromDB;
}

void ColumnMappingRow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        if (_callbacks.tapped)
            _callbacks.tapped(_state.mapping);
        return event->accept();
    }
    QWidget::mouseReleaseEvent(event);
}

void ColumnMappingRow::paintEvent(QPaintEvent *)
{
    if (!_state.active)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), currentTheme(this).highlightColor);
}

// ---- EntryMapperView ----

EntryMapperView::EntryMapperView(QWidget *parent)
    : QWidget(parent)
{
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

bool EntryMapperView::event(QEvent *event)
{
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        attach();
    return QWidget::event(event);
}

void EntryMapperView::attach()
{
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
        const ImportedValues available = _controller->availableHeaderValues();
        QStringList sheets;
        bool named = false;
        for (const ImportedValue &value : available) {
            sheets.append(_controller->sheetNameOf(value));
            named = named || !sheets.constLast().isEmpty();
        }
        if (!named)
            sheets.clear();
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
    _controller->setActiveMapping(mapping);
    runLogged(_controller->toggleActiveMapping(header), "assigning a dropped column");
}

void EntryMapperView::trailingPressed(const ColumnMapping &mapping, bool mandatory)
{
    if (!_controller)
        return;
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
