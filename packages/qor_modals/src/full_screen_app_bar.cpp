#include "full_screen_app_bar_p.h"

#include <qor_themes/app_theme.h>
#include <qor_themes/material_icons.h>

#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPainter>
#include <QShortcut>
#include <QToolButton>

FullScreenAppBar::FullScreenAppBar(
    const QString &title, std::function<void()> onClose, QWidget *parent)
    : QWidget(parent)
    , _onClose(std::move(onClose))
{
    setObjectName(QStringLiteral("appBar"));
    setFixedHeight(56);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 16, 0);
    row->setSpacing(16);
    _close = new QToolButton(this);
    _close->setObjectName(QStringLiteral("closeButton"));
    _close->setAutoRaise(true);
    _close->setIconSize(QSize(24, 24));
    _close->setFixedSize(48, 48);
    // The bar's own colour shows through; the style's button panel would hide the icon.
    _close->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    row->addWidget(_close);
    _title = new QLabel(title, this);
    _title->setObjectName(QStringLiteral("title"));
    _title->setTextFormat(Qt::PlainText);
    row->addWidget(_title, 1);
    connect(_close, &QToolButton::clicked, this, [this] {
        if (_onClose)
            _onClose();
    });
    // Escape leaves a full-screen page as the close icon does. The shortcut sits on the page, so
    // only the page on top (the shown one) takes it, wherever the focus is inside the window.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), parent ? parent : this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, _close, &QToolButton::click);
    refresh();
}

void FullScreenAppBar::refresh()
{
    const AppTheme &theme = currentTheme(this);
    const QColor foreground
        = theme.appBar.foreground.isValid() ? theme.appBar.foreground : theme.colorScheme.onSurface;
    _close->setIcon(materialIcon(u"close", foreground, 24));
    _title->setFont(theme.appBar.titleStyle.font);
    QPalette palette = _title->palette();
    palette.setColor(QPalette::WindowText, foreground);
    _title->setPalette(palette);
    update();
}

void FullScreenAppBar::paintEvent(QPaintEvent *)
{
    const AppTheme &theme = currentTheme(this);
    QPainter painter(this);
    painter.fillRect(rect(),
        theme.appBar.background.isValid() ? theme.appBar.background : theme.colorScheme.surface);
}
