#pragma once

#include <qor_themes/app_theme.h>
#include <view_framework/eliding_label.h>

#include <QEvent>
#include <QLabel>

namespace detail_style {

inline void apply(QLabel *label, const TextStyle &style)
{
    label->setFont(style.font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, style.color);
    label->setPalette(palette);
}

inline void apply(ElidingLabel *label, const TextStyle &style)
{
    label->setFont(style.font);
    label->setColor(style.color);
    label->setLineHeight(style.height);
}

/// The theme is found through the parents, so a view learns it only once it is placed: these
/// are the events after which a view styles itself again.
inline bool placesView(const QEvent *event)
{
    return event->type() == QEvent::ParentChange || event->type() == QEvent::Show;
}

} // namespace detail_style
