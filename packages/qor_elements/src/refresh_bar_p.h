#pragma once

#include <view_framework/refresh_shortcut.h>

#include <functional>

class QBoxLayout;

namespace page_content {
/// Puts the refresh trigger of a list or table in a bar of its own at the top of `column`, at
/// the end, so it never covers a caption or a header cell.
RefreshTrigger *addRefreshBar(QWidget *owner, QBoxLayout *column, std::function<void()> onRefresh);
/// Gives the trigger the kit's refresh icon in the theme's primary colour.
void themeRefreshTrigger(RefreshTrigger *trigger, const QWidget *owner);
} // namespace page_content
