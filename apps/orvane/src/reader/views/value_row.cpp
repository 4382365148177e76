/*
 * Shows a raw value beside the name of its mapping state. Parent changes and shows trigger the
 * controller lookup, and refresh() hands itself to that lookup as the callback before it writes
 * the state label.
 */
#include "value_row_p.h"

#include <import/mapped_values_controller.h>
#include <view_framework/scope.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace reader_views {

ValueRow::ValueRow(
    QString rawValue, std::function<QList<DataValue>()> getCandidates, QWidget *parent)
    : QWidget(parent)
    , _rawValue(std::move(rawValue))
    , _getCandidates(std::move(getCandidates))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 6, 16, 6);
    _raw = new QLabel(_rawValue, this);
    _state = new QLabel(this);
    row->addWidget(_raw, 1);
    row->addWidget(_state, 1);
}

bool ValueRow::event(QEvent *event)
{
    // Until a controller is found, each of these events tries again, because the row may be placed
    // under its publisher later.
    if (!_isWatching && (event->type() == QEvent::ParentChange || event->type() == QEvent::Show))
        refresh();
    return QWidget::event(event);
}

void ValueRow::refresh()
{
    MappedValuesController *values = Scope::watch<MappedValuesController>(this, &ValueRow::refresh);
    _isWatching = values != nullptr;
    if (!values)
        return;
    const ValueMapping mapping = values->getMappedValue(_rawValue);
    _state->setText(enumName(mapping.state()));
}

} // namespace reader_views
