/*
 * Adds a right-aligned refresh trigger above the contents of a column layout and tints its icon
 * from the owner's theme.
 */
#include "refresh_bar_p.h"

#include <qor_themes/app_theme.h>
#include <qor_themes/material_icons.h>

#include <QBoxLayout>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace page_content {

namespace {
constexpr int iconSize = 20;
}

RefreshTrigger *addRefreshBar(QWidget *owner, QBoxLayout *column, std::function<void()> onRefresh)
{
    RefreshTrigger *trigger = RefreshTrigger::attach(owner, std::move(onRefresh));
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addStretch(1);
    bar->addWidget(trigger);
    // Index 0 keeps the bar on top whatever the column already holds.
    column->insertLayout(0, bar);
    themeRefreshTrigger(trigger, owner);
    return trigger;
}

// The icon is made with its colour, so callers must run this again after a theme change. A null
// trigger is ignored.
void themeRefreshTrigger(RefreshTrigger *trigger, const QWidget *owner)
{
    if (!trigger)
        return;
    QToolButton *button = trigger->button();
    button->setIconSize(QSize(iconSize, iconSize));
    button->setIcon(materialIcon(u"refresh", currentTheme(owner).colorScheme.primary, iconSize));
}

} // namespace page_content
