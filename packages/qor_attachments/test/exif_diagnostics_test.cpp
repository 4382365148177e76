// The EXIF diagnostics: what a read logs of an image, and that the model reads each
// attachment once and only while a developer has them on.
#include <qor_attachments/attachments_model.h>
#include <qor_attachments/exif_diagnostics.h>
#include <qor_entities/json.h>
#include <qor_shared_preferences/qor_shared_preferences.h>

#include <qor_test_support/await.h>
#include <qor_test_support/counting_proxy.h>
#include <qor_test_support/printers.h>

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>

// exiv2 0.27 hands images out in std::auto_ptr.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>

using namespace Qt::StringLiterals;
using qor_attachments::AttachmentAddresses;
using qor_attachments::AttachmentsModel;
using qor_attachments::ExifDiagnostics;
using testing_support::await;

namespace {

// A square, single-coloured picture encoded in memory. It carries no EXIF tags, so it serves both
// as the base for tagged photos and as the image without tags.
QByteArray jpeg(int size)
{
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

// A photo as a phone writes it: its maker, where it was taken, the body's serial number and a
// thumbnail.
QByteArray photoWithTags()
{
    // Kept in a named variable because Exiv2 is handed a bare pointer into it and the image is
    // used until the end of this function.
    const QByteArray plain = jpeg(64);
    Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(
        reinterpret_cast<const Exiv2::byte *>(plain.constData()), long(plain.size()));
    image->readMetadata();
    Exiv2::ExifData exif;
    exif["Exif.Image.Make"] = "Acme";
    exif["Exif.Image.Model"] = "Pocket 3";
    exif["Exif.Photo.BodySerialNumber"] = "SN-4711";
    exif["Exif.Photo.LensSerialNumber"] = "LENS-0815";
    exif["Exif.GPSInfo.GPSLatitudeRef"] = "N";
    // Degrees, minutes and seconds as fractions: 52 + 22/60 is about 52.37 degrees, and the
    // longitude below is 4 + 54/60 = 4.9.
    exif["Exif.GPSInfo.GPSLatitude"] = "52/1 22/1 0/1";
    exif["Exif.GPSInfo.GPSLongitude"] = "4/1 54/1 0/1";
    const QByteArray thumbnail = jpeg(8);
    // Has to come before setExifData(), which copies the tags; a thumbnail added later would not
    // reach the image.
    Exiv2::ExifThumb(exif).setJpegThumbnail(
        reinterpret_cast<const Exiv2::byte *>(thumbnail.constData()), long(thumbnail.size()));
    image->setExifData(exif);
    image->writeMetadata();
    Exiv2::BasicIo &io = image->io();
    // Back to the start, so the read below covers the whole image and not just what follows the
    // current position.
    io.seek(0, Exiv2::BasicIo::beg);
    const Exiv2::DataBuf data = io.read(long(io.size()));
    // Copies the bytes, since the buffer is freed when this function returns.
    return QByteArray(reinterpret_cast<const char *>(data.pData_), int(data.size_));
}

TEST(ExifDescription, LeavesOutPositionsSerialNumbersAndThumbnails)
{
    const QStringList lines = ExifDiagnostics::describe(photoWithTags());
    const QString all = lines.join(u'\n');
    EXPECT_TRUE(lines.contains(u"Exif.Image.Make: Acme"_s)) << all.toStdString();
    EXPECT_TRUE(lines.contains(u"Exif.Image.Model: Pocket 3"_s)) << all.toStdString();
    EXPECT_TRUE(lines.contains(u"JPEGThumbnail left out"_s)) << all.toStdString();
    // Looks for tag names as well as values: "GPS" and "Serial" catch a line whose value was
    // blanked but whose tag remained, while the two numbers catch a value printed under another
    // name.
    for (const char *secret : {"GPS", "SN-4711", "LENS-0815", "Serial", "Exif.Thumbnail"})
        EXPECT_FALSE(all.contains(QString::fromLatin1(secret))) << secret << "\n"
                                                                << all.toStdString();
}

// Three ways to have nothing to say: bytes in no image format, no bytes at all, and a valid JPEG
// without tags. Each gives an empty list and no exception.
TEST(ExifDescription, BytesThatAreNoImageOrHaveNoTagsGiveNothing)
{
    EXPECT_EQ(ExifDiagnostics::describe("not a picture"), QStringList());
    EXPECT_EQ(ExifDiagnostics::describe({}), QStringList());
    EXPECT_EQ(ExifDiagnostics::describe(jpeg(16)), QStringList());
}

struct Fetches
{
    QList<QUrl> addresses;
};

// Notes the address and then answers as a fetch that got nothing, so the tests see what was asked
// for without any image being parsed.
QCoro::Task<std::optional<QByteArray>> countedFetch(std::shared_ptr<Fetches> fetches, QUrl url)
{
    fetches->addresses << url;
    co_return std::nullopt;
}

class ExifReads : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Replaces the network fetch before any read, so these tests send no requests.
        _model.diagnostics().setFetch(
            [fetches = _fetches](QUrl url) { return countedFetch(fetches, std::move(url)); });
    }

    Attachment attachment(const QString &id, const QString &url)
    {
        return Attachment::fromJson(
            Json {{"_id", id.toStdString()}, {"name", "photo.jpg"}, {"url", url.toStdString()}});
    }

    std::shared_ptr<Fetches> _fetches = std::make_shared<Fetches>();
    // The storage prefix is left empty; only paths on the api.example server can lead to a fetch.
    AttachmentsModel _model {[] { return QList<Attachment> {}; }, [](const QList<Attachment> &) {},
        [] { return true; }, u"token"_s, u"profile"_s,
        AttachmentAddresses {QUrl(u"https://api.example"_s), {}}};
};

// Nothing is switched on here, so the read has to end before it reaches the fetch.
TEST_F(ExifReads, AreOffUnlessADeveloperTurnsThemOn)
{
    EXPECT_FALSE(_model.diagnostics().isEnabled());
    await(_model.read(attachment(u"a1"_s, u"/files/a1"_s)));
    EXPECT_TRUE(_fetches->addresses.isEmpty());
}

// Four reads give two fetches: the second a1 is skipped although the first fetch returned nothing,
// a2 lies on another host, and a3 shows that a refused address does not stop later reads.
TEST_F(ExifReads, FetchEachAttachmentOnceAndNothingOffTheServer)
{
    _model.diagnostics().setEnabled(true);
    await(_model.read(attachment(u"a1"_s, u"/files/a1"_s)));
    await(_model.read(attachment(u"a1"_s, u"/files/a1"_s)));
    await(_model.read(attachment(u"a2"_s, u"https://evil.example/files/a2"_s)));
    await(_model.read(attachment(u"a3"_s, u"/files/a3"_s)));
    EXPECT_EQ(_fetches->addresses,
        (QList<QUrl> {
            QUrl(u"https://api.example/files/a1"_s), QUrl(u"https://api.example/files/a3"_s)}));
}

TEST(ExifFetch, GoesThroughTheProxyChosenForTheServer)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The storage folder is set for the whole process, so the old one is remembered and put back
    // before the checks; otherwise later tests would use a deleted folder.
    const QString previous = QorSharedPreferences::storageDirectory();
    QorSharedPreferences::setStorageDirectory(folder.path());
    testing_support::CountingProxy proxy;
    // Stored after the switch to the temporary folder, so the real preferences are not
    // overwritten, and before the read that must pick up the proxy.
    QorSharedPreferences().saveBaseEnv(u"https://api.example"_s, proxy.address(), QorServers::live);

    // Nothing listens behind the proxy: it answers 502, and the read ends without lines.
    ExifDiagnostics diagnostics;
    await(diagnostics.read(QUrl(u"http://127.0.0.1:9/files/a1"_s)));
    QorSharedPreferences::setStorageDirectory(previous);
    EXPECT_EQ(proxy.countOf("GET", u"/files/a1"_s), 1)
        << proxy.requestLines().join('\n').toStdString();
}

} // namespace

#pragma GCC diagnostic pop
