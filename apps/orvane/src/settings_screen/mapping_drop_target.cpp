/*
 * Accepts drags that carry a non-empty header value and hands the text to the callback on drop.
 * All three drag handlers judge the data through headerOf, so they agree on what is accepted.
 */
#include "settings_screen/mapping_drop_target.h"

#include "settings_screen/header_values_model.h"

#include <qor_themes/app_theme.h>
#include <qor_themes/material_icons.h>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>

namespace {

// A missing format and an empty payload both come back as an empty string, which the callers
// refuse.
QString headerOf(const QMimeData *data)
{
    if (!data || !data->hasFormat(QString::fromLatin1(kHeaderValueMimeType)))
        return {};
    return QString::fromUtf8(data->data(QString::fromLatin1(kHeaderValueMimeType)));
}

} // namespace

MappingDropTarget::MappingDropTarget(std::function<void(const QString &)> dropped, QWidget *parent)
    : QWidget(parent)
    , _dropped(std::move(dropped))
{
    setAcceptDrops(true);
}

void MappingDropTarget::dragEnterEvent(QDragEnterEvent *event)
{
    if (headerOf(event->mimeData()).isEmpty())
        return event->ignore();
    event->acceptProposedAction();
}

void MappingDropTarget::dragMoveEvent(QDragMoveEvent *event)
{
    if (headerOf(event->mimeData()).isEmpty())
        return event->ignore();
    event->acceptProposedAction();
}

void MappingDropTarget::dropEvent(QDropEvent *event)
{
    const QString header = headerOf(event->mimeData());
    if (header.isEmpty())
        return event->ignore();
    event->acceptProposedAction();
    if (_dropped)
        _dropped(header);
}

void MappingDropTarget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const AppTheme &theme = currentTheme(this);
    const QRect box(0, 0, 24, 24);
    // Moves the icon's centre onto the widget's: at a height of 50 the centres are 24 and 11, so
    // the icon starts at 13 and leaves 13 pixels below.
    materialIcon(u"add", theme.colorScheme.primary, 24)
        .paint(&painter, box.translated(rect().center() - box.center()));
}
