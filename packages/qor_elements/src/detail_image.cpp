#include "qor_elements/detail_image.h"

#include "qor_elements_log_p.h"

#include <qor_custom_http_client/network_proxy.h>
#include <qor_shared_preferences/qor_shared_preferences.h>
#include <qor_themes/active_theme.h>
#include <qor_themes/themed_label.h>
#include <view_framework/eliding_label.h>
#include <view_framework/progress_ring.h>
#include <view_framework/scope.h>

#include <QCoreApplication>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>
#include <QVariantAnimation>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr int fadeInMs = 500;
constexpr int transferTimeoutMs = 30'000;
constexpr int smallRingSize = 24;
constexpr int fallbackSize = 100;

bool isWebScheme(const QString &scheme)
{
    return scheme == u"http"_s || scheme == u"https"_s;
}

bool isBounded(qreal extent)
{
    return std::isfinite(extent) && extent > 0;
}

} // namespace

std::optional<QUrl> DetailImage::resolveImageUrl(const QString &base, const QString &path)
{
    const QUrl server(base.trimmed(), QUrl::StrictMode);
    if (!server.isValid() || !isWebScheme(server.scheme()) || server.host().isEmpty())
        return std::nullopt;
    if (path.isEmpty())
        return std::nullopt;

    // A path always names a place on the server: a scheme or a host of its own would send the
    // request (with whatever the server is trusted with) elsewhere.
    const QUrl reference(path, QUrl::TolerantMode);
    if (!reference.isValid() || !reference.scheme().isEmpty() || !reference.authority().isEmpty())
        return std::nullopt;
    // Glued straight onto "https://host", a first segment with "@" turns the server's name into
    // user info in front of another host. No path of the server's looks like that.
    static const QRegularExpression firstSegmentEnd(u"[/?#]"_s);
    const qsizetype end = path.indexOf(firstSegmentEnd);
    if (path.left(end < 0 ? path.size() : end).contains(u'@'))
        return std::nullopt;

    // The path continues the base address (a leading "/" does not climb to the host's root),
    // as the server's paths have always been read.
    QUrl folder = server;
    if (!folder.path().endsWith(u'/'))
        folder.setPath(folder.path() + u'/');
    qsizetype start = 0;
    while (start < path.size() && path.at(start) == u'/')
        ++start;
    const QUrl resolved = folder.resolved(QUrl(path.mid(start), QUrl::TolerantMode));

    if (resolved.scheme() != server.scheme() || resolved.host() != server.host()
        || resolved.port() != server.port() || !resolved.userInfo().isEmpty())
        return std::nullopt;
    return resolved;
}

QString DetailImage::downloadCaption(qint64 received, qint64 total)
{
    return QString::number(received / 1024) + u" / "_s + QString::number(total / 1024) + u" kb"_s;
}

QNetworkAccessManager *DetailImage::networkAccessManager()
{
    // One manager for every picture, so they share the cache and the connections. It goes with
    // the application.
    static QPointer<QNetworkAccessManager> manager;
    if (!manager) {
        manager = new QNetworkAccessManager(QCoreApplication::instance());
        auto *cache = new QNetworkDiskCache(manager);
        cache->setCacheDirectory(
            QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)
            + u"/image_cache"_s);
        manager->setCache(cache);
        manager->setTransferTimeout(transferTimeoutMs);
        // A redirect may not take the request to another server either.
        manager->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
        // The pictures are the server's: they take the proxy its requests take.
        network_proxy::useChosenProxy(*manager);
    }
    return manager;
}

DetailImage::DetailImage(const QString &path, qreal width, qreal height, QWidget *parent)
    : QWidget(parent)
    , _path(path)
    , _width(width)
    , _height(height)
    , _ring(new ProgressRing(this))
    , _caption(new ElidingLabel(this))
    , _fade(new QVariantAnimation(this))
{
    // The theme is found through the parents, so the view learns it only once it is placed.
    Scope::onPlaced(this, [this] {
        Scope::watch<ActiveTheme>(this, &DetailImage::applyTheme);
        applyTheme();
    });
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    if (isBounded(width))
        setFixedWidth(qRound(width));
    else
        policy.setHorizontalPolicy(QSizePolicy::Expanding);
    if (isBounded(height))
        setFixedHeight(qRound(height));
    else
        policy.setVerticalPolicy(QSizePolicy::Expanding);
    setSizePolicy(policy);

    _caption->setAlignment(Qt::AlignCenter);
    _caption->setMaxLines(1);
    _caption->hide();
    _ring->setValue(std::nullopt);

    _fade->setDuration(fadeInMs);
    _fade->setStartValue(0.0);
    _fade->setEndValue(1.0);
    connect(_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        _opacity = value.toReal();
        update();
    });

    // The address is worked out once the image is in place, so a caller may still set the
    // base address or another path right after making it.
    QTimer::singleShot(0, this, [this] {
        _initScheduled = false;
        init();
    });
    _initScheduled = true;
    applyTheme();
    placeIndicators();
}

DetailImage::~DetailImage()
{
    abortFetch();
}

void DetailImage::setPath(const QString &path)
{
    if (path == _path)
        return;
    _path = path;
    if (!_initScheduled)
        init();
}

void DetailImage::setBaseAddress(const QString &base)
{
    if (_base == base)
        return;
    _base = base;
    if (!_initScheduled)
        init();
}

QString DetailImage::caption() const
{
    return _caption->isVisibleTo(this) ? _caption->text() : QString();
}

QSize DetailImage::sizeHint() const
{
    // A picture's own size is asked for inside the frame.
    const QSize picture = _image.isNull()
        ? QSize(fallbackSize, fallbackSize)
        : _image.deviceIndependentSize().toSize() + QSize(2 * frameWidth, 2 * frameWidth);
    return {isBounded(_width) ? qRound(_width) : picture.width(),
        isBounded(_height) ? qRound(_height) : picture.height()};
}

void DetailImage::init()
{
    abortFetch();
    _image = QPixmap();
    _fade->stop();

    QString base;
    if (_base) {
        base = *_base;
    } else {
        try {
            base = QorSharedPreferences().getBaseEnv();
        } catch (const PreferencesError &error) {
            qCWarning(lcElements) << "The server address could not be read:" << error.what();
        }
    }
    const std::optional<QUrl> url = resolveImageUrl(base, _path);
    _isLoading = false;
    if (!url) {
        if (!_path.isEmpty())
            qCWarning(lcElements).noquote()
                << "An image path that does not stay on the server was refused:" << _path;
        _url = QUrl();
        placeIndicators();
        update();
        Q_EMIT finished();
        return;
    }
    _url = *url;
    fetch();
}

void DetailImage::fetch()
{
    QNetworkRequest request(_url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    request.setTransferTimeout(transferTimeoutMs);
    _reply = networkAccessManager()->get(request);
    _ring->setValue(std::nullopt);
    connect(_reply, &QNetworkReply::downloadProgress, this, &DetailImage::onProgress);
    // Progress reports are throttled by the network layer; the size is checked as the header
    // and the bytes arrive, so an oversized reply is cut off before it fills the memory.
    connect(_reply, &QNetworkReply::metaDataChanged, this, &DetailImage::checkSize);
    connect(_reply, &QNetworkReply::readyRead, this, &DetailImage::checkSize);
    connect(_reply, &QNetworkReply::finished, this, &DetailImage::onFinished);
    placeIndicators();
}

void DetailImage::abortFetch()
{
    if (!_reply)
        return;
    QNetworkReply *reply = _reply;
    _reply = nullptr;
    disconnect(reply, nullptr, this, nullptr);
    reply->abort();
    reply->deleteLater();
}

void DetailImage::checkSize()
{
    if (!_reply)
        return;
    const qint64 declared = _reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    if (declared > maxImageBytes || _reply->bytesAvailable() > maxImageBytes)
        cutOff();
}

void DetailImage::cutOff()
{
    qCDebug(lcElements) << "An image larger than the limit was not loaded:" << _url;
    abortFetch();
    placeIndicators();
    update();
    Q_EMIT finished();
}

void DetailImage::onProgress(qint64 received, qint64 total)
{
    if (received > maxImageBytes || total > maxImageBytes) {
        cutOff();
        return;
    }
    const bool sizeKnown = total > 0;
    _ring->setValue(
        sizeKnown ? std::optional<qreal>(qreal(received) / qreal(total)) : std::nullopt);
    _caption->setText(sizeKnown ? downloadCaption(received, total) : QString());
    _caption->setVisible(sizeKnown);
}

void DetailImage::onFinished()
{
    QNetworkReply *reply = _reply;
    _reply = nullptr;
    if (!reply)
        return;
    reply->deleteLater();
    disconnect(reply, nullptr, this, nullptr);

    // Failures leave the box blank: a missing picture is not worth a message on a card.
    if (reply->error() != QNetworkReply::NoError) {
        qCDebug(lcElements) << "An image could not be fetched:" << _url << reply->errorString();
    } else {
        QImage picture;
        if (picture.loadFromData(reply->readAll()))
            _image = QPixmap::fromImage(std::move(picture));
        else
            qCDebug(lcElements) << "An image could not be read:" << _url;
    }
    placeIndicators();
    if (!_image.isNull()) {
        _opacity = 0;
        _fade->start();
    }
    updateGeometry();
    update();
    Q_EMIT finished();
}

void DetailImage::placeIndicators()
{
    if (_isLoading) {
        const QRect square(0, 0, smallRingSize, smallRingSize);
        _ring->setGeometry(square.translated(rect().center() - square.center()));
        _ring->show();
        _caption->hide();
    } else if (_reply) {
        _ring->setGeometry(rect());
        _ring->show();
        _caption->setGeometry(rect());
    } else {
        _ring->hide();
        _caption->hide();
    }
}

void DetailImage::applyTheme()
{
    const AppTheme &theme = currentTheme(this);
    _ring->setColor(theme.primaryColor);
    _frameColor = theme.disabledColor;
    styleLabel(_caption, theme.textTheme.bodyMedium);
    update();
}

void DetailImage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The frame marks the box also while it is blank, so a missing picture still shows its place.
    const QRect inside = rect().adjusted(frameWidth, frameWidth, -frameWidth, -frameWidth);
    painter.fillRect(QRect(rect().left(), rect().top(), width(), frameWidth), _frameColor);
    painter.fillRect(QRect(rect().left(), rect().bottom(), width(), frameWidth), _frameColor);
    painter.fillRect(QRect(rect().left(), rect().top(), frameWidth, height()), _frameColor);
    painter.fillRect(QRect(rect().right(), rect().top(), frameWidth, height()), _frameColor);
    if (_image.isNull() || inside.isEmpty())
        return;
    // Centred inside the frame and never enlarged: a small picture keeps its size, a large one
    // shrinks to fit.
    QSizeF size = _image.deviceIndependentSize();
    if (size.width() > inside.width() || size.height() > inside.height())
        size = size.scaled(QSizeF(inside.size()), Qt::KeepAspectRatio);
    QRectF target(QPointF(), size);
    target.moveCenter(QRectF(inside).center());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(_opacity);
    painter.drawPixmap(target, _image, QRectF(_image.rect()));
}

void DetailImage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeIndicators();
}
