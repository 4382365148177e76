/*
 * Downloads a picture and writes its EXIF fields to the debug log. The address goes through an
 * exchangeable fetch function, a missing or too large answer is dropped, and the remaining bytes
 * are parsed by Exiv2 into one line of text per field. Position and serial number fields are left
 * out, and thumbnails are only mentioned.
 */
#include "qor_attachments/exif_diagnostics.h"

#include "qor_attachments_log_p.h"

#include <qor_custom_http_client/network_proxy.h>

#include <QCoroNetworkReply>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

// exiv2 0.27 hands images out in std::auto_ptr.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>

#include <memory>

using namespace Qt::StringLiterals;

namespace qor_attachments {

namespace {

constexpr int transferTimeoutMs = 30'000;
// Counted in characters; a longer value is cut here and gets an ellipsis.
constexpr qsizetype maxValueLength = 200;

// One manager serves all downloads. The proxy is set in the initialiser of a second static, so
// this happens once, on the first call, when the manager already exists.
QNetworkAccessManager &network()
{
    static QNetworkAccessManager manager;
    // The attachments are the server's: they take the proxy its requests take.
    static const bool proxied = (network_proxy::useChosenProxy(manager), true);
    Q_UNUSED(proxied)
    return manager;
}

// Gives no value on any network error, which includes the timeout and the abort below.
QCoro::Task<std::optional<QByteArray>> plainGet(QUrl address)
{
    QNetworkRequest request(address);
    request.setTransferTimeout(transferTimeoutMs);
    // A redirect to another origin ends in an error instead of being followed.
    request.setAttribute(
        QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setMaximumRedirectsAllowed(3);
    std::unique_ptr<QNetworkReply> reply(network().get(request));
    QNetworkReply *raw = reply.get();
    // Stops the download as soon as the limit is passed, instead of first holding the whole body
    // in memory. The abort finishes the reply with an error, so the wait below ends.
    QObject::connect(raw, &QNetworkReply::downloadProgress, raw, [raw](qint64 received, qint64) {
        if (received > ExifDiagnostics::maxImageBytes)
            raw->abort();
    });
    co_await qCoro(raw).waitForFinished();
    if (raw->error() != QNetworkReply::NoError)
        co_return std::nullopt;
    co_return raw->readAll();
}

// The rfind from position 0 is a prefix test, so "GPSTag" in another group matches as well.
// "BodySerialNumber" is caught by the search for "serial", which ignores case.
bool isLeftOut(const std::string &group, const std::string &tag)
{
    // The pointer to the position's directory goes too: it tells that a position was taken.
    if (group == "GPSInfo" || tag.rfind("GPS", 0) == 0)
        return true;
    return QString::fromStdString(tag).contains(u"serial"_s, Qt::CaseInsensitive);
}

} // namespace

// The logging switch is read once, here; turning the category on later does not enable an existing
// object.
ExifDiagnostics::ExifDiagnostics()
    : _fetch(&plainGet)
    , _enabled(lcAttachmentsExif().isDebugEnabled())
{ }

ExifDiagnostics::~ExifDiagnostics() = default;

// An empty function brings back the default download.
void ExifDiagnostics::setFetch(Fetch fetch)
{
    _fetch = fetch ? std::move(fetch) : Fetch(&plainGet);
}

QCoro::Task<> ExifDiagnostics::read(QUrl address)
{
    QPointer<ExifDiagnostics> self(this);
    auto fetch = _fetch(address);
    const std::optional<QByteArray> bytes = co_await std::move(fetch);
    // The size is checked again because a function given to setFetch need not keep to the limit.
    if (!self || !bytes || bytes->size() > maxImageBytes)
        co_return;
    for (const QString &line : describe(*bytes))
        qCDebug(lcAttachmentsExif).noquote() << line;
}

// Fields keep the order in which Exiv2 lists them. An empty or unreadable image gives an empty
// list.
QStringList ExifDiagnostics::describe(const QByteArray &image)
{
    if (image.isEmpty())
        return {};
    QStringList lines;
    try {
        // Exiv2 would otherwise print its own messages; failures still arrive as exceptions. The
        // level holds for the whole process.
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        const Exiv2::Image::AutoPtr file = Exiv2::ImageFactory::open(
            reinterpret_cast<const Exiv2::byte *>(image.constData()), long(image.size()));
        file->readMetadata();
        const Exiv2::ExifData &exif = file->exifData();
        bool jpegThumbnail = false;
        bool tiffThumbnail = false;
        for (const Exiv2::Exifdatum &datum : exif) {
            // The second image directory holds the thumbnail, either as one JPEG or as strips.
            if (datum.groupName() == "Thumbnail") {
                jpegThumbnail = jpegThumbnail || datum.tagName() == "JPEGInterchangeFormat";
                tiffThumbnail = tiffThumbnail || datum.tagName() == "StripOffsets";
                // Skips the thumbnail's own fields, so only the notes added after the loop mention
                // it.
                continue;
            }
            if (isLeftOut(datum.groupName(), datum.tagName()))
                continue;
            // Line breaks and runs of spaces become single spaces, which keeps a field on one
            // line.
            QString value = QString::fromStdString(datum.toString()).simplified();
            if (value.size() > maxValueLength)
                value = value.left(maxValueLength) + u"…"_s;
            lines << QString::fromStdString(datum.key()) + u": "_s + value;
        }
        if (jpegThumbnail)
            lines.prepend(u"JPEGThumbnail left out"_s);
        if (tiffThumbnail)
            lines.prepend(u"TIFFThumbnail left out"_s);
    } catch (const std::exception &error) {
        // Fields collected before the failure are dropped too.
        qCDebug(lcAttachmentsExif) << "No EXIF data could be read:" << error.what();
        return {};
    }
    return lines;
}
#pragma GCC diagnostic pop

} // namespace qor_attachments
