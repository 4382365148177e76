/*
 * Stacks an app bar over a caller's view and hands the close callback to the bar, which is all the
 * page does about closing.
 */
#include <qor_modals/full_screen_widget.h>

#include "full_screen_app_bar_p.h"

#include <qor_themes/active_theme.h>
#include <qor_themes/app_theme.h>
#include <view_framework/scope.h>

#include <QVBoxLayout>

FullScreenWidget::FullScreenWidget(
    const QString &title, QWidget *body, std::function<void()> onClose, QWidget *parent)
    : QWidget(parent)
    , _body(body)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _appBar = new FullScreenAppBar(title, std::move(onClose), this);
    column->addWidget(_appBar);
    // The view keeps its own size in the centre; without one, the stretch holds the bar at the
    // top.
    if (_body)
        column->addWidget(_body, 1, Qt::AlignCenter);
    else
        column->addStretch(1);
    refresh();
}

FullScreenWidget::~FullScreenWidget() = default;

QWidget *FullScreenWidget::appBar() const
{
    return _appBar;
}

// Restyles the bar only; the view has to follow the theme itself.
void FullScreenWidget::refresh()
{
    (void)Scope::watch<ActiveTheme>(this, &FullScreenWidget::refresh);
    _appBar->refresh();
}
