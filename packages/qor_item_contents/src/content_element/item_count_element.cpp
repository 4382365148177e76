/*
 * Adds up the quantities of a set of lines and sets the sum against the previous total. refresh()
 * reads the current lines and watches their text editors, and refreshNumbers() does the
 * arithmetic, both at the end of refresh() and on each text change. Typing therefore updates the
 * totals without the line list being read again, so a change in which lines exist needs a
 * refresh().
 */
#include "item_count_element_p.h"

#include "contents_quantity_input_p.h"

#include <qor_inputs/text_editing_controller.h>
#include <qor_item_contents/detail_model.h>

#include <QHBoxLayout>

using namespace Qt::StringLiterals;

namespace qor_item_contents::content_views {

ItemCountElement::ItemCountElement(
    Context context, QString prefix, LinesLookup lines, QWidget *parent)
    : QWidget(parent)
    , _context(std::move(context))
    , _prefix(std::move(prefix))
    , _lines(std::move(lines))
    , _totalText(std::make_unique<TextEditingController>())
    , _previousText(std::make_unique<TextEditingController>())
{
    setObjectName(u"itemCountElement"_s);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    _total = new ContentsQuantityInput(this);
    _previous = new ContentsQuantityInput(this);
    layout->addWidget(_total, 1, Qt::AlignTop);
    layout->addWidget(_previous, 1, Qt::AlignTop);
}

// The connections are cut while the text controllers still exist; QObject's own cleanup would come
// only after the members are destroyed.
ItemCountElement::~ItemCountElement()
{
    for (const QMetaObject::Connection &connection : _watched)
        disconnect(connection);
}

void ItemCountElement::refresh()
{
    // Old connections go first, or a line present in two refreshes would recompute the totals
    // twice per keystroke.
    for (const QMetaObject::Connection &connection : _watched)
        disconnect(connection);
    _watched.clear();
    _current = _context->model ? _lines(false) : QList<ItemContents>();
    if (ItemContentsDetailModel *model = _context->model) {
        for (const ItemContents &line : std::as_const(_current)) {
            _watched.push_back(connect(model->getValueEditor(line.id()),
                &TextEditingController::textChanged, this, &ItemCountElement::refreshNumbers));
        }
    }
    refreshNumbers();
}

void ItemCountElement::refreshNumbers()
{
    ItemContentsDetailModel *model = _context->model;
    if (!model)
        return;
    qint64 sum = 0;
    for (const ItemContents &line : std::as_const(_current)) {
        // A text that is no whole number changes nothing on its line, so the line counts
        // with what it holds.
        sum += model->getCurrentQuantity(line.id()).value_or(line.uids().size());
    }
    qint64 total = 0;
    for (const ItemContents &line : _lines(true))
        total += line.uids().size();
    // A previous total of 0 counts as nothing to compare with. Lines of 3 and 2 against a previous
    // 4 give 5 and 4, so the icon and the second field show; against a previous 0 neither does.
    const bool differs = total >= 1 && sum != total;

    _totalText->setText(QString::number(sum));
    ContentsQuantityInput::Inputs inputs;
    inputs.label = _context->translate(_prefix + u".total_amount"_s, true);
    inputs.readOnly = true;
    inputs.bold = true;
    inputs.controller = _totalText.get();
    inputs.errorIcon = differs;
    _total->setInputs(inputs);

    _previous->setVisible(differs);
    if (differs) {
        _previousText->setText(QString::number(total));
        ContentsQuantityInput::Inputs previous;
        previous.label = _context->translate(_prefix + u".previous_amount"_s, true);
        previous.readOnly = true;
        previous.controller = _previousText.get();
        _previous->setInputs(previous);
    }
}

} // namespace qor_item_contents::content_views
