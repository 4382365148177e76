/*
 * Builds a widget with one button whose press first runs the host's callback and then pops the
 * page. The label is translated through the widget's place in the tree, so it is set again
 * whenever the parent changes or the widget is shown.
 */
#include "qor_barcode_scanners/row_with_action_buttons.h"

#include "view_support_p.h"

#include <qor_buttons/action_button.h>

#include <QEvent>
#include <QPointer>
#include <QVBoxLayout>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace qor_barcode_scanners {

RowWithActionButtons::RowWithActionButtons(std::function<void()> onPressed, QWidget *parent)
    : QWidget(parent)
    , _onPressed(std::move(onPressed))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    _button = new QorActionButton(
        QString(), [this] { press(); }, this);
    _button->setButtonHeight(65);
    _button->setButtonWidth(std::nullopt);
    _button->setActive(true);
    _button->setShown(true);
    layout->addWidget(_button);
    refresh();
}

RowWithActionButtons::~RowWithActionButtons() = default;

void RowWithActionButtons::refresh()
{
    _button->setLabel(view_detail::translate(this, u"barcode_scanners.save_uid_list"_s, true));
}

void RowWithActionButtons::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ParentChange)
        refresh();
}

void RowWithActionButtons::showEvent(QShowEvent *event)
{
    // The screen may be made before it is placed under the language model.
    refresh();
    QWidget::showEvent(event);
}

void RowWithActionButtons::press()
{
    // The callback may delete this widget, for instance by closing the screen. The guard is then
    // null and the pop, which needs the widget, is skipped.
    QPointer guard(this);
    if (_onPressed)
        _onPressed();
    if (guard)
        view_detail::popPageOf(this, u"pop"_s);
}

} // namespace qor_barcode_scanners
