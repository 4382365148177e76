#pragma once

#include <QCoro/QCoroTask>

#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

namespace qor_attachments {

/// A developer's look at the EXIF tags of attachment images. It is off unless the logging
/// category "orvane.attachments.exif" is on for debug (for example
/// QT_LOGGING_RULES="orvane.attachments.exif.debug=true"), since every read fetches a whole
/// image. Positions and serial numbers are never logged: they say where a user was and which
/// device took the picture.
class ExifDiagnostics final : public QObject
{
    Q_OBJECT
public:
    /// Fetches an image's bytes; nothing when the fetch failed.
    using Fetch = std::function<QCoro::Task<std::optional<QByteArray>>(QUrl)>;

    /// Largest image read; a longer download is cut off.
    static constexpr qint64 maxImageBytes = 32 * 1024 * 1024;

    ExifDiagnostics();
    ~ExifDiagnostics() override;
    Q_DISABLE_COPY_MOVE(ExifDiagnostics)

    [[nodiscard]] bool isEnabled() const { return _enabled; }
    void setEnabled(bool enabled) { _enabled = enabled; }
    /// Replaces the plain GET (sent without the session token) that fetches images.
    void setFetch(Fetch fetch);

    /// Fetches the image at `address` and logs the lines describe() gives. A failed fetch or
    /// an unreadable image ends the read quietly.
    [[nodiscard]] QCoro::Task<> read(QUrl address);

    /// The lines a read logs for `image`: one "tag: value" for each EXIF tag, without the
    /// thumbnails (a line says each one was left out), the position tags and any serial
    /// number. Empty when the bytes hold no readable EXIF data.
    [[nodiscard]] static QStringList describe(const QByteArray &image);

private:
    Fetch _fetch;
    bool _enabled;
};

} // namespace qor_attachments
