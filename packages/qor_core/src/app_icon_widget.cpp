#include "qor_core/app_icon_widget.h"

#include "core_log_p.h"

#include <view_framework/window_resize_watch.h>

#include <QEvent>
#include <QImageReader>
#include <QPainter>
#include <QVariantAnimation>

using namespace Qt::StringLiterals;

namespace {
constexpr int resizeMs = 500;

} // namespace

// Outside the unnamed namespace: the macro declares the resource's initialiser where it stands.
static void registerAssets()
{
    // The resource lives in this static library; the linker keeps it only when referenced.
    static const bool registered = [] {
        Q_INIT_RESOURCE(qor_core);
        return true;
    }();
    Q_UNUSED(registered);
}

AppIconWidget::AppIconWidget(double sizeFactor, QWidget *parent)
    : QWidget(parent)
    , _sizeFactor(sizeFactor)
    , _animation(new QVariantAnimation(this))
{
    registerAssets();
    _animation->setDuration(resizeMs);
    connect(_animation, &QVariantAnimation::valueChanged, this,
        [this](const QVariant &value) { setFixedSize(value.toSize()); });
    setAttribute(Qt::WA_TranslucentBackground);
    new WindowResizeWatch(this, [this](WindowResizeWatch::Change change) {
        // Moved into another window: take its size at once; a resize is followed smoothly.
        if (change == WindowResizeWatch::Change::moved)
            followWindow(false);
        else if (change == WindowResizeWatch::Change::resized)
            followWindow(isVisible());
    });
    followWindow(false);
}

AppIconWidget::~AppIconWidget() = default;

QString AppIconWidget::assetPath()
{
    return u":/qor_core/assets/icons/halvet.png"_s;
}

void AppIconWidget::setSizeFactor(double sizeFactor)
{
    if (sizeFactor == _sizeFactor)
        return;
    _sizeFactor = sizeFactor;
    followWindow(isVisible());
}

void AppIconWidget::setBound(const QSize &bound)
{
    if (bound == _bound)
        return;
    _bound = bound;
    followWindow(isVisible());
}

void AppIconWidget::followWindow(bool animate)
{
    const QWidget *holder = window();
    // Inside its own window the box would chase itself: it keeps the size it has.
    if (holder == this && !_target.isEmpty())
        return;
    QSize target(int(holder->width() * _sizeFactor), int(holder->height() * _sizeFactor));
    if (_bound.isValid())
        target = target.boundedTo(_bound);
    if (target == _target && !_target.isEmpty())
        return;
    _target = target;
    _animation->stop();
    if (!animate) {
        setFixedSize(target);
        return;
    }
    _animation->setStartValue(size());
    _animation->setEndValue(target);
    _animation->start();
}

void AppIconWidget::resolveImage()
{
    const qreal ratio = devicePixelRatioF();
    if (!_image.isNull() && ratio == _imageRatio)
        return;
    QImageReader reader(assetPath());
    QImage image = reader.read();
    if (image.isNull()) {
        qCWarning(lcCore).noquote()
            << u"The application icon could not be read:"_s << reader.errorString();
    }
    // The new image replaces the previous one, which is released here.
    _image = std::move(image);
    _imageRatio = ratio;
    update();
}

bool AppIconWidget::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::ScreenChangeInternal:
        resolveImage();
        break;
    default:
        break;
    }
    return handled;
}

void AppIconWidget::paintEvent(QPaintEvent *)
{
    if (_image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The icon keeps its proportions, centred in the box.
    QSizeF drawn = QSizeF(_image.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
    const QRectF target((width() - drawn.width()) / 2, (height() - drawn.height()) / 2,
        drawn.width(), drawn.height());
    painter.drawImage(target, _image);
}
