/*
 * Builds and paints a fixed-height bar with a back button, a title and one trailing button. The
 * constructor wires both buttons: back goes to the navigator found for the bar, trailing to the
 * callback passed in. Whether the back button shows is decided afresh at each show event, so the
 * page should already be the navigator's current one by then.
 */
#include "title_bar_p.h"

#include <qor_themes/app_theme.h>
#include <qor_themes/material_icons.h>
#include <view_framework/navigator.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace reader_views {

Navigator *navigatorOf(const QWidget *widget)
{
    return Navigator::of(widget);
}

namespace {

QToolButton *iconButton(const QString &icon, const QColor &color, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(materialIcon(icon, color, 24));
    applyBarButtonLook(button, color);
    button->setIconSize(QSize(24, 24));
    button->setFixedSize(44, 44);
    return button;
}

} // namespace

TitleBar::TitleBar(const QString &trailingIcon, std::function<void()> onTrailing, QWidget *parent)
    : QWidget(parent)
{
    const AppTheme &theme = currentTheme(this);
    const QColor foreground = theme.colorScheme.onPrimary;
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(4);

    _back = iconButton(u"arrow_back"_s, foreground, this);
    _back->setToolTip(u"Back"_s);
    _back->hide();
    connect(_back, &QToolButton::clicked, this, [this] {
        // Looked up at click time, so the bar can be built before its page has a navigator; with
        // none, the click does nothing.
        if (Navigator *navigator = navigatorOf(this))
            navigator->back();
    });
    row->addWidget(_back);

    _title = new QLabel(this);
    QFont font = theme.textTheme.titleLarge.font;
    _title->setFont(font);
    QPalette palette = _title->palette();
    palette.setColor(QPalette::WindowText, foreground);
    _title->setPalette(palette);
    _title->setTextInteractionFlags(Qt::NoTextInteraction);
    // Stretch 1 gives the title all spare width, keeping the trailing button at the far edge even
    // while the back button is hidden.
    row->addWidget(_title, 1);

    _trailing = iconButton(trailingIcon, foreground, this);
    connect(_trailing, &QToolButton::clicked, this, [onTrailing = std::move(onTrailing)] {
        // Calling an empty std::function would throw, so a bar without a callback ignores the
        // click.
        if (onTrailing)
            onTrailing();
    });
    row->addWidget(_trailing);
    // 56 less the 4 px top and bottom margins leaves 48, enough for the 44 px buttons.
    setFixedHeight(56);
}

void TitleBar::setTitle(const QString &title)
{
    if (_title->text() != title)
        _title->setText(title);
}

QString TitleBar::title() const
{
    return _title->text();
}

void TitleBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), currentTheme(this).colorScheme.primary);
}

void TitleBar::showEvent(QShowEvent *event)
{
    // Only a page above another one has somewhere to go back to.
    const Navigator *navigator = navigatorOf(this);
    // The ancestor test keeps the arrow hidden on a bar outside the current page, even when the
    // navigator can pop.
    _back->setVisible(navigator && navigator->canPop() && navigator->currentPage() != nullptr
        && navigator->currentPage()->isAncestorOf(this));
    QWidget::showEvent(event);
}

} // namespace reader_views
