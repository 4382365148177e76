/*
 * Draws a rounded text field with a return button and hands what was typed to a callback. Return
 * and the button both end in submit(), which empties the field before the callback runs. Hint,
 * font and icon depend on the theme and language model found from the widget's place in the tree,
 * so refresh() runs again when it is shown or gets another parent.
 */
#include "qor_barcode_scanners/unique_ids_input.h"

#include "view_support_p.h"

#include <qor_themes/active_theme.h>
#include <qor_themes/app_theme.h>
#include <qor_themes/material_icons.h>
#include <view_framework/scope.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace qor_barcode_scanners {

namespace {
const QString kHint = u"barcode_scanners.uid_input_hint"_s;
}

UidInputField::UidInputField(SubmitCallback onSubmit, QWidget *parent)
    : QWidget(parent)
    , _onSubmit(std::move(onSubmit))
    , _edit(new QLineEdit(this))
    , _submit(new QToolButton(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 2, 4, 2);
    layout->setSpacing(4);
    layout->addWidget(_edit, 1);
    layout->addWidget(_submit);
    _edit->setFrame(false);
    _edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    _edit->setStyleSheet(u"QLineEdit { background: transparent; }"_s);
    _submit->setAutoRaise(true);
    _submit->setCursor(Qt::PointingHandCursor);
    _submit->setIconSize(QSize(24, 24));
    setMinimumHeight(44);

    // Return, like the button, clears the field once its codes are taken: a text left there
    // had the next code typed onto its end, and the two were taken as one id.
    connect(_edit, &QLineEdit::returnPressed, this, &UidInputField::submit);
    connect(_submit, &QToolButton::clicked, this, &UidInputField::submit);
    refresh();
}

UidInputField::~UidInputField() = default;

void UidInputField::submit()
{
    // Taken before the clear, which would otherwise leave nothing to hand over. The text goes on
    // as typed, untrimmed and unsplit, and an empty field is submitted too.
    const QString text = _edit->text();
    _edit->clear();
    if (_onSubmit)
        _onSubmit(text);
}

void UidInputField::refresh()
{
    (void)Scope::watch<ActiveTheme>(this, &UidInputField::refresh);
    const AppTheme &theme = currentTheme(this);
    const QString hint = view_detail::translate(this, kHint);
    _edit->setPlaceholderText(hint);
    _edit->setFont(theme.textTheme.bodyLarge.font);
    _submit->setToolTip(hint);
    _submit->setIcon(materialIcon(u"keyboard_return", theme.primaryColor, 24));
    update();
}

void UidInputField::paintEvent(QPaintEvent *)
{
    const AppTheme &theme = currentTheme(this);
    // A theme may leave surfaceTint unset, which shows as an invalid colour; the primary colour
    // then fills the box.
    const QColor fill = theme.colorScheme.surfaceTint.isValid() ? theme.colorScheme.surfaceTint
                                                                : theme.primaryColor;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(theme.disabledColor, 1));
    painter.setBrush(fill);
    // Half a pixel in on each side puts the 1-pixel border on pixel centres, inside the widget: at
    // 200 by 44 the box runs from 0.5 to 199.5 and from 0.5 to 43.5.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}

void UidInputField::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Qt sends ParentChange once the new parent is set, so the lookups in refresh() already go
    // through the new ancestors.
    if (event->type() == QEvent::ParentChange)
        refresh();
}

void UidInputField::showEvent(QShowEvent *event)
{
    // The screen may be made before it is placed under the language model.
    refresh();
    QWidget::showEvent(event);
}

} // namespace qor_barcode_scanners
