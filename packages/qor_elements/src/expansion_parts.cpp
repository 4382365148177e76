/*
 * The header turns a left press and release into a call of onTap, and the holder borrows a view
 * for as long as it is shown, then returns it to the stash.
 */
#include "expansion_parts_p.h"

#include <qor_themes/app_theme.h>

#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace qor_elements_detail {

ExpansionHeader::ExpansionHeader(QWidget *parent)
    : QWidget(parent)
{ }

void ExpansionHeader::setTappable(bool tappable)
{
    if (_tappable == tappable)
        return;
    _tappable = tappable;
    // Forgets a press in progress, so its release cannot tap after the switch.
    _pressed = false;
    if (tappable)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    update();
}

void ExpansionHeader::paintEvent(QPaintEvent *)
{
    if (!_pressed)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), currentTheme(this).highlightColor);
}

void ExpansionHeader::mousePressEvent(QMouseEvent *event)
{
    if (!_tappable || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    _pressed = true;
    update();
    event->accept();
}

void ExpansionHeader::mouseReleaseEvent(QMouseEvent *event)
{
    if (!_pressed || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    _pressed = false;
    update();
    event->accept();
    // Qt sends the release to the pressed widget even when the pointer has left it; that clears
    // the tint without a tap.
    if (_tappable && rect().contains(event->position().toPoint())) {
        // The callback may replace onTap or destroy this header, so a local copy is called, and
        // last.
        const auto tap = onTap;
        tap();
    }
}

ViewHolder::ViewHolder(QWidget *view, QWidget *stash)
    : _view(view)
    , _stash(stash)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (view) {
        layout->addWidget(view);
        view->show();
    }
}

ViewHolder::~ViewHolder()
{
    // Without a stash (the field is going) the view goes with the holder.
    if (_view && _stash && _view->parentWidget() == this) {
        _view->hide();
        _view->setParent(_stash);
    }
}

} // namespace qor_elements_detail
