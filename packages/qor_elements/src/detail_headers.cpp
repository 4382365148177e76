/*
 * Two titles drawn in the theme's titleMedium style: a row with a label and an optional trailing
 * widget, and a label that wraps on its own. Both style themselves during construction, again once
 * placed among their parents, and then whenever the watched theme calls refresh. The text can
 * change without a refresh, because font and colour stay on the label.
 */
#include "qor_elements/header_field.h"
#include "qor_elements/popup_header.h"

#include "detail_style_p.h"

#include <qor_themes/active_theme.h>
#include <view_framework/scope.h>

#include <QHBoxLayout>
#include <QLabel>

HeaderField::HeaderField(const QString &text, std::unique_ptr<QWidget> trailing, QWidget *parent)
    : QWidget(parent)
    , _layout(new QHBoxLayout(this))
    , _label(new QLabel(text, this))
{
    // The theme is found through the parents, so the view learns it only once it is placed.
    Scope::onPlaced(this, [this] {
        Scope::watch<ActiveTheme>(this, &HeaderField::refresh);
        refresh();
    });
    // The header stands above its card's edge, in line with the card's own inset.
    _layout->setContentsMargins(15, 15, 0, 5);
    // Keeps QLabel from detecting rich text: "<b>A</b>" is shown with its tags.
    _label->setTextFormat(Qt::PlainText);
    _label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    _label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    _layout->addWidget(_label, 1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Comes after the label is in the layout, so the trailing widget lands to its right; the
    // label's stretch of 1 against 0 gives it the spare width.
    setTrailing(std::move(trailing));
    refresh();
}

HeaderField::~HeaderField() = default;

void HeaderField::setText(const QString &text)
{
    _label->setText(text);
}

QString HeaderField::text() const
{
    return _label->text();
}

void HeaderField::setTrailing(std::unique_ptr<QWidget> trailing)
{
    // The old widget is deleted unless the same one is passed back in; null leaves the label alone
    // in the row.
    if (_trailing && _trailing != trailing.get())
        delete _trailing.data();
    _trailing = trailing.release();
    if (_trailing) {
        _trailing->setParent(this);
        _layout->addWidget(_trailing, 0, Qt::AlignRight | Qt::AlignVCenter);
        _trailing->show();
    }
}

void HeaderField::refresh()
{
    detail_style::apply(_label, currentTheme(this).textTheme.titleMedium);
}

PopupHeader::PopupHeader(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    Scope::onPlaced(this, [this] {
        Scope::watch<ActiveTheme>(this, &PopupHeader::refresh);
        refresh();
    });
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    refresh();
}

PopupHeader::~PopupHeader() = default;

void PopupHeader::refresh()
{
    detail_style::apply(this, currentTheme(this).textTheme.titleMedium);
}
