/*
 * Shows one picture in a zoomable area with a title bar above and a caption below, painted over a
 * blurred shot of the page it covers. The shot is taken when the page gets a new parent, which has
 * to happen while the stack still shows the page beneath. The close icon, a click reported by the
 * viewer and a left release on the page itself all lead to closePage(), which pops the page from
 * its navigator.
 */
#include <qor_modals/full_screen_media.h>

#include "full_screen_app_bar_p.h"
#include "zoom_pan_area_p.h"

#include <qor_elements/detail_image.h>
#include <qor_themes/active_theme.h>
#include <qor_themes/app_theme.h>
#include <view_framework/navigator.h>
#include <view_framework/scope.h>

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <limits>

namespace {
// Blur strength in pixels of the full-size shot; takeBackdrop() halves it along with the image.
constexpr qreal backdropSigma = 5;
} // namespace

FullScreenMedia::FullScreenMedia(
    const QString &imagePath, const QString &title, const QString &caption, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _appBar = new FullScreenAppBar(
        title, [this] { closePage(); }, this);
    column->addWidget(_appBar);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(8, 8, 8, 16);
    body->setSpacing(8);
    _viewer = new ZoomPanArea(this);
    _viewer->setObjectName(QStringLiteral("viewer"));
    constexpr qreal unbounded = std::numeric_limits<qreal>::infinity();
    _image = new DetailImage(imagePath, unbounded, unbounded);
    _viewer->setWidget(_image);
    // A scroll area fills its child's background; the blurred page must show around the picture.
    _image->setAutoFillBackground(false);
    body->addWidget(_viewer, 1);
    _caption = new QLabel(caption, this);
    _caption->setObjectName(QStringLiteral("caption"));
    _caption->setTextFormat(Qt::PlainText);
    _caption->setWordWrap(true);
    _caption->setAlignment(Qt::AlignHCenter);
    body->addWidget(_caption);
    column->addLayout(body, 1);

    // Clicks on the viewer arrive through its signal; the mouse handlers below serve the rest of
    // the page.
    connect(_viewer, &ZoomPanArea::clicked, this, &FullScreenMedia::closePage);
    refresh();
}

FullScreenMedia::~FullScreenMedia() = default;

// Returned as a plain QWidget and defined here, because the conversion needs the full type, which
// the header only declares.
QWidget *FullScreenMedia::viewer() const
{
    return _viewer;
}

QWidget *FullScreenMedia::appBar() const
{
    return _appBar;
}

qreal FullScreenMedia::zoom() const
{
    return _viewer->zoom();
}

// Looks up the parent chain for the nearest navigator. When another page is on top, nothing is
// popped, so a repeated close cannot take away a page that is not this one. Without a navigator
// the call has no effect.
void FullScreenMedia::closePage()
{
    for (QWidget *widget = parentWidget(); widget; widget = widget->parentWidget()) {
        if (auto *navigator = qobject_cast<Navigator *>(widget)) {
            if (navigator->currentPage() == this)
                (void)navigator->pop();
            // Stops at the nearest navigator even if nothing was popped, leaving outer ones alone.
            return;
        }
    }
}

void FullScreenMedia::refresh()
{
    (void)Scope::watch<ActiveTheme>(this, &FullScreenMedia::refresh);
    const AppTheme &theme = currentTheme(this);
    _appBar->refresh();
    _caption->setFont(theme.textTheme.bodyLarge.font);
    QPalette palette = _caption->palette();
    palette.setColor(QPalette::WindowText, theme.textTheme.bodyLarge.color);
    _caption->setPalette(palette);
    update();
}

// A parent passed to the constructor does not come through here, since the base class handles it
// before this override is in place.
void FullScreenMedia::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ParentChange)
        takeBackdrop();
}

void FullScreenMedia::takeBackdrop()
{
    // A navigator adds a page to its stack before it shows it: the page still showing is the
    // one this page opens over, and the last moment it can be drawn.
    auto *stack = qobject_cast<QStackedWidget *>(parentWidget());
    // With no stack, an empty one, or this page already current, there is nothing to picture and
    // the backdrop stays as it was.
    QWidget *beneath = stack ? stack->currentWidget() : nullptr;
    if (!beneath || beneath == this || beneath->size().isEmpty())
        return;
    const QImage shot = beneath->grab().toImage();
    // Blurring at half size with half the sigma looks the same once scaled back and costs an
    // eighth.
    const QImage half
        = shot.scaled(shot.size() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // A shot of 1920 by 1080 is blurred at 960 by 540 with sigma 2.5 and kept at that size;
    // paintEvent() scales it up.
    _backdrop = gaussianBlurred(half, backdropSigma / 2);
    refresh();
}

// The plain background goes first and is all there is when no shot was taken. The shot is
// stretched to the current size, so resizing the page does not need a new one.
void FullScreenMedia::paintEvent(QPaintEvent *)
{
    const AppTheme &theme = currentTheme(this);
    QPainter painter(this);
    painter.fillRect(rect(),
        theme.scaffoldBackgroundColor.isValid() ? theme.scaffoldBackgroundColor
                                                : theme.colorScheme.surface);
    if (!_backdrop.isNull()) {
        // Smooths the enlargement of the half-size image, which would otherwise show blocks.
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect(), _backdrop);
    }
}

void FullScreenMedia::mousePressEvent(QMouseEvent *event)
{
    // Taken, so the release comes here as well.
    event->accept();
}

void FullScreenMedia::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        closePage();
}
