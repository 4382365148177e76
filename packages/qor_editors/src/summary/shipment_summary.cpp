/*
 * Lists the model's main blocks as tappable rows in a scrolling card and highlights the active
 * one. build() makes one entry per block, and refresh() fills each row from the model and picks
 * its colour. A tap goes through focus(), which changes the model's active element and refreshes
 * at once.
 */
#include <qor_editors/shipment_summary.h>

#include "editor_model_watch_p.h"
#include "summary_entry_p.h"
#include "summary_list_p.h"
#include "summary_support_p.h"

#include <qor_editors/editor_card.h>
#include <qor_editors/notifier.h>
#include <qor_themes/app_theme.h>
#include <view_framework/scope.h>

#include <QBoxLayout>

namespace qor_editors {

using namespace summary_detail;

ShipmentSummary::ShipmentSummary(QWidget *parent)
    : QWidget(parent)
{
    Scope::onPlaced(this, [this] {
        if (!_model)
            refresh();
    });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    refresh();
}

ShipmentSummary::~ShipmentSummary() = default;

void ShipmentSummary::build()
{
    // refresh() reads _elements and _entries by the same index, so the loop below must add exactly
    // one entry per element, in this order.
    _elements = _model->mainBlocks();
    auto *list = new SummaryList;
    auto *column = new QWidget;
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);
    for (EditorElements element : _elements) {
        // The element is captured by value, so each entry keeps its own block after the loop moves
        // on.
        auto *entry = new SummaryEntry(
            element, [this, element] { focus(element); }, column);
        _entries.append(entry);
        columnLayout->addWidget(entry);
    }
    // The stretch takes up spare height and keeps the entries packed at the top.
    columnLayout->addStretch();
    list->setWidget(column);
    // Set after setWidget, which turns it on.
    column->setAutoFillBackground(false);
    _card = new EditorCard({list}, nullptr, true, QString(), this);
    layout()->addWidget(_card);
}

void ShipmentSummary::refresh()
{
    // A false result ends the refresh here, before the model is read.
    if (!watchEditorModelAndBuild(this, _model, _card, &ShipmentSummary::build))
        return;

    const ColorScheme &scheme = currentTheme(this).colorScheme;
    const QColor highlight = currentTheme(this).highlightColor;
    const QColor idle = scheme.surfaceTint.isValid() ? scheme.surfaceTint : scheme.primary;
    const EditorElements active = _model->activeElement();
    for (qsizetype i = 0; i < _entries.size(); ++i) {
        // setRow() ignores a row equal to the one it holds and setColor() an unchanged target, so
        // entries that did not change are neither laid out nor faded again.
        _entries[i]->content()->setRow(buildSummaryRow(*_model, _elements[i]));
        _entries[i]->setColor(_elements[i] == active ? highlight : idle);
    }
}

void ShipmentSummary::focus(EditorElements element)
{
    if (!_model)
        return;
    _model->focusOnElement(element);
    // Focusing does not notify; the highlight follows the model's answer here.
    refresh();
}

QWidget *ShipmentSummary::entry(qsizetype index) const
{
    // value() gives null for an index out of range, so asking before the rows are built is
    // allowed.
    return _entries.value(index);
}

QColor ShipmentSummary::entryColor(qsizetype index) const
{
    const SummaryEntry *found = _entries.value(index);
    // This is the colour the entry is moving to, not the one on screen during a fade; an index
    // without an entry gives an invalid colour.
    return found ? found->targetColor() : QColor();
}

} // namespace qor_editors
