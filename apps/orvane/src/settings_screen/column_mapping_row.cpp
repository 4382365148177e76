/*
 * Presents one mapping as a passive view: the owner pushes a whole State into setState, and taps,
 * button presses and drops go back out through the Callbacks together with the stored mapping. The
 * constructor builds the fixed widgets once and setState updates them in place. Only the drop
 * target comes and goes, living in the slot while a drag is on and the mapping has no column.
 * Nothing here edits the mapping; a new look comes with the next setState.
 */
#include "settings_screen/column_mapping_row.h"

#include <qor_themes/app_theme.h>
#include <qor_themes/material_icons.h>
#include <view_framework/animated_height_box.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

constexpr int kSlotDurationMs = 500;
constexpr int kSlotHeight = 50;
// The theme has no colour for "done"; this green reads as assigned on every scheme we ship.
const QColor kAssignedColor(0x2e, 0x7d, 0x32);

} // namespace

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
    // A range of 0 to 0 makes the bar a busy indicator, with no percentage to keep up to date.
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
    // Taken from the old state, so it has to come before the assignment below. On the first call
    // there is no old state and the slot counts as closed.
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
    // An alpha of 0.2 is 51 of 255, so HexArgb below writes the colour as "#33" followed by the
    // red, green and blue digits.
    bar.setAlphaF(0.2);
    _progress->setStyleSheet(u"QProgressBar { border: none; background: transparent; }"
                             "QProgressBar::chunk { background: "_s
        + bar.name(QColor::HexArgb) + u"; }"_s);

    const bool assigned = state.mapping.isAssigned();
    // An assigned column shows the closed lock even when its field is optional; "delete" is left
    // for optional fields without a column.
    _trailingIcon = assigned ? u"lock"_s : state.mandatory ? u"lock_open"_s : u"delete"_s;
    const QColor iconColor = assigned ? kAssignedColor : theme.colorScheme.primary;
    _trailing->setIcon(materialIcon(_trailingIcon, iconColor, 24));

    const bool slotOpen = state.dragging && !assigned;
    if (slotOpen && !_target) {
        // The lambda reads _state when the drop happens, so a target that stays open across
        // several setState calls still reports the current mapping.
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
    // A plain QWidget subclass draws a style sheet's border only with this attribute set.
    _slot->setAttribute(Qt::WA_StyledBackground, slotOpen);
    // While the row is visible the height is set only when the slot opens or closes, so a repeated
    // state does not restart the animation. A first or hidden update sets it every time, without
    // animating.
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
    // Letting go outside the row cancels the tap.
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
