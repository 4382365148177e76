/*
 * Lays out one element's summary as a weighted row, with the title first and the chips or text
 * items after it. setRow() compares the new row with the stored one and then does nothing, updates
 * the texts in place or calls rebuild() to replace the widgets. The update in place relies on the
 * order rebuild() uses: the title at layout index 0 and item i at index i + 1.
 */
#include "summary_content_builder_p.h"

#include "summary_chip_p.h"
#include "summary_item_p.h"
#include "summary_support_p.h"
#include "summary_title_p.h"

#include <view_framework/flow_layout.h>

#include <QBoxLayout>

namespace qor_editors::summary_detail {

SummaryContentBuilder::SummaryContentBuilder(EditorElements element, QWidget *parent)
    : QWidget(parent)
    , _element(element)
{
    _layout = bareRow(this);
    // An elided address would otherwise run straight into the next item's text.
    _layout->setSpacing(itemGap);
}

void SummaryContentBuilder::setRow(const SummaryRow &row)
{
    // _built lets the first row through even when it equals the default _row.
    if (_built && row == _row)
        return;
    // A chip's text cannot be changed once it is made, so a changed row is rebuilt whenever the
    // old or the new one has chips.
    const bool sameShape = _built && row.kind == _row.kind && row.items.size() == _row.items.size()
        && row.chips.isEmpty() && _row.chips.isEmpty();
    _row = row;
    if (!sameShape) {
        rebuild();
        return;
    }
    // Same shape: only texts changed.
    if (_layout->count() > 0) {
        if (auto *title = qobject_cast<SummaryTitle *>(_layout->itemAt(0)->widget()))
            title->setText(_row.title);
    }
    for (qsizetype i = 0; i < _row.items.size(); ++i) {
        if (auto *item = qobject_cast<SummaryItem *>(_layout->itemAt(int(i) + 1)->widget()))
            item->setText(_row.items[i].text);
    }
}

void SummaryContentBuilder::rebuild()
{
    _built = true;
    while (QLayoutItem *item = _layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // takeAt() gives up only the layout item; the widget is still a child of this one, so
            // it is hidden now and deleted once control is back in the event loop.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    // An empty row has no widgets, not even a title, which is why setRow() checks the layout's
    // count before reading index 0.
    if (_row.kind == SummaryRow::Kind::empty)
        return;
    _layout->addWidget(new SummaryTitle(_row.title, this), SummaryRow::titleFlex);
    if (_row.kind == SummaryRow::Kind::chips) {
        auto *chips = new QWidget(this);
        auto *flow = new FlowLayout(chips, 2, 2);
        flow->setContentsMargins(0, 0, 0, 0);
        // With the width hint ignored, the chips get their share of the row by weight and not by
        // how wide they are.
        chips->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        for (const QString &text : _row.chips)
            flow->addWidget(new SummaryChip(text, chips));
        _layout->addWidget(chips, SummaryRow::chipsFlex);
    }
    for (const SummaryRow::Item &item : _row.items)
        _layout->addWidget(new SummaryItem(item.text, item.flex, this), item.flex);
}

} // namespace qor_editors::summary_detail
