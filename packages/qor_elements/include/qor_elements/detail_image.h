#pragma once

#include <QColor>
#include <QPixmap>
#include <QUrl>
#include <QWidget>

#include <optional>

class ElidingLabel;
class ProgressRing;
class QNetworkAccessManager;
class QNetworkReply;
class QVariantAnimation;

/// A picture from the service: `path` is resolved against the server's base address, fetched
/// through one shared, disk-cached network manager, and faded in. While it downloads the box
/// shows the progress and, when the size is known, "<received> / <total> kb". A picture that
/// cannot be fetched, or a path that would leave the server, leaves the box blank.
class DetailImage final : public QWidget
{
    Q_OBJECT
public:
    /// A width or height that is infinite (or not positive) takes what the parent gives.
    DetailImage(const QString &path, qreal width, qreal height, QWidget *parent = nullptr);
    ~DetailImage() override;
    Q_DISABLE_COPY_MOVE(DetailImage)

    /// The address of `path` on the server at `base`, or nothing when the path names a scheme,
    /// a host or user info of its own, or when either side is not http(s) on the base's host.
    [[nodiscard]] static std::optional<QUrl> resolveImageUrl(
        const QString &base, const QString &path);
    /// "<received KB> / <total KB> kb", both as whole kibibytes rounded down.
    [[nodiscard]] static QString downloadCaption(qint64 received, qint64 total);
    /// The manager every image fetches with: made on first use, with the disk cache in the
    /// application's data folder ("image_cache") and a transfer timeout.
    [[nodiscard]] static QNetworkAccessManager *networkAccessManager();
    /// Largest picture accepted (declared or received); a longer download is cut off and the
    /// box stays blank.
    static constexpr qint64 maxImageBytes = 32 * 1024 * 1024;
    /// The border around the box, in the theme's disabled colour.
    static constexpr int frameWidth = 1;

    /// A new path resolves and fetches again.
    void setPath(const QString &path);
    [[nodiscard]] const QString &path() const { return _path; }
    /// The server's base address; unset, the stored one (QorSharedPreferences::getBaseEnv) is
    /// read when the image starts.
    void setBaseAddress(const QString &base);

    /// True until the address is known and the fetch has begun (the first turn of the event
    /// loop after creation).
    [[nodiscard]] bool isLoading() const { return _isLoading; }
    [[nodiscard]] bool isDownloading() const { return _reply != nullptr; }
    /// The address fetched; empty when the path was refused.
    [[nodiscard]] const QUrl &url() const { return _url; }
    [[nodiscard]] bool hasImage() const { return !_image.isNull(); }
    [[nodiscard]] const QPixmap &image() const { return _image; }
    [[nodiscard]] ProgressRing *progressRing() const { return _ring; }
    /// The caption's text; empty while hidden.
    [[nodiscard]] QString caption() const;

    [[nodiscard]] QSize sizeHint() const override;

Q_SIGNALS:
    /// The fetch has ended, with a picture or blank.
    void finished();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void init();
    void fetch();
    void abortFetch();
    void checkSize();
    void cutOff();
    void onProgress(qint64 received, qint64 total);
    void onFinished();
    void placeIndicators();
    void applyTheme();

    QString _path;
    std::optional<QString> _base;
    qreal _width;
    qreal _height;
    QUrl _url;
    bool _isLoading = true;
    bool _initScheduled = false;
    /// The fetch under way; the manager owns it, this view ends it.
    QNetworkReply *_reply = nullptr;
    QPixmap _image;
    qreal _opacity = 1;
    QColor _frameColor;
    ProgressRing *_ring = nullptr;
    ElidingLabel *_caption = nullptr;
    QVariantAnimation *_fade = nullptr;
};
