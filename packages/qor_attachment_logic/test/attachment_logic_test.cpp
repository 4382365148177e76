// Uploads against the local stand-in of the service over loopback, and the map page a
// position opens.
#include <qor_attachment_logic/attachment_logic.h>

#include <local_service_test/signed_in_service_test.h>
#include <qor_constants/qor_constants.h>

#include <qor_entities/json.h>
#include <qor_test_support/await.h>
#include <qor_test_support/param_names.h>
#include <qor_test_support/printers.h>

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QObject>
#include <QUrl>

#include <memory>
#include <optional>
#include <stdexcept>

using namespace Qt::StringLiterals;
using testing_support::await;

namespace {

// 520 bytes: an 8-byte PNG header, its length given explicitly, and 512 filler bytes. All upload
// tests send these same bytes, so their outcomes differ only through the file name, the armed
// fault or the absent service.
const QByteArray pngBytes = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(512, '\x01');

class Uploads : public SignedInServiceTest
{};

TEST_F(Uploads, GiveTheAttachmentTheServiceMade)
{
    const Result<Attachment> result = await(uploadFile(u"signature.png"_s, pngBytes, _token));
    ASSERT_TRUE(result.ok()) << result.error().toStdString();
    const Attachment &attachment = result.value();
    EXPECT_EQ(attachment.name(), u"signature.png"_s);
    EXPECT_FALSE(attachment.id().isEmpty());
    EXPECT_EQ(attachment.url(), u"/files/"_s + attachment.id());
    EXPECT_EQ(attachment.ownerId(), u"usr-demo"_s);
    EXPECT_EQ(attachment.error(), QString());
    const auto seen = _service->receivedRequests();
    // Exactly one request shows that the upload goes out once, with nothing sent before or after
    // it.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0]["method"], "POST");
    EXPECT_EQ(seen[0]["target"], "/files?");
    EXPECT_EQ(seen[0]["headers"]["token"], _token.toStdString());
}

// One row of the failure table. The name becomes part of the test's name, so it must be unique and
// made of letters, digits or underscores.
struct FailedUpload
{
    const char *name;
    // The fault armed for the upload; null: the service's own answer.
    nlohmann::ordered_json failure;
    const char *fileName;
    QStringView error;
};

class FailedUploads : public Uploads, public ::testing::WithParamInterface<FailedUpload>
{
};

// A failure used to come back as an empty attachment, which callers added as if it were one.
TEST_P(FailedUploads, GiveNoAttachmentButTheError)
{
    // A null fault arms nothing, so the "notPermitted" row meets the service's own refusal of
    // notes.exe.
    if (!GetParam().failure.is_null()) {
        ASSERT_TRUE(_service->setNextFailure(GetParam().failure));
    }
    const QString fileName = QString::fromLatin1(GetParam().fileName);
    // The optional lets the result be assigned inside the macro's statement and still be read
    // after it.
    std::optional<Result<Attachment>> result;
    ASSERT_NO_THROW(result = await(uploadFile(fileName, pngBytes, _token)));
    EXPECT_FALSE(result->ok());
    EXPECT_EQ(result->error(), GetParam().error.toString());
    // The count holds for failures too: a refused upload is not tried again.
    EXPECT_EQ(_service->receivedRequests().size(), 1u);
}

// Only status 413 and the service's own refusal of the file type give the format error. The 400
// row shows that a client error alone is not enough. In the "unreadableReply" row the request
// succeeds with 200 and the failure comes from parsing the upload date, which must still end as a
// failed upload.
INSTANTIATE_TEST_SUITE_P(Replies, FailedUploads,
    ::testing::Values(FailedUpload {"tooLarge", {{"status", 413}, {"path", "/files"}}, "scan.pdf",
                          incorrectFileFormatError},
        // The service refuses a file that is not an image or a PDF document.
        FailedUpload {"notPermitted", nullptr, "notes.exe", incorrectFileFormatError},
        FailedUpload {"otherRefusal",
            {{"status", 400}, {"path", "/files"}, {"body", {{"name", "BadRequest"}}}}, "photo.png",
            uploadFailedError},
        FailedUpload {
            "serverError", {{"status", 500}, {"path", "/files"}}, "photo.png", uploadFailedError},
        FailedUpload {"malformedReply", {{"malformedBody", true}, {"path", "/files"}}, "photo.png",
            uploadFailedError},
        // A reply the attachment reader refuses.
        FailedUpload {"unreadableReply",
            {{"status", 200}, {"path", "/files"},
                {"body", {{"name", "photo.png"}, {"uploadDate", "yesterday"}}}},
            "photo.png", uploadFailedError}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Uploads, ToAServerThatCannotBeReachedGiveTheError)
{
    // The service goes before the upload starts, so the connection itself fails. No request count
    // follows, since there is no service left to ask.
    _service.reset();
    std::optional<Result<Attachment>> result;
    ASSERT_NO_THROW(result = await(uploadFile(u"photo.png"_s, pngBytes, _token)));
    EXPECT_FALSE(result->ok());
    EXPECT_EQ(result->error(), uploadFailedError.toString());
}

// Takes the addresses the application hands to the system instead of opening them.
class UrlReceiver : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;

public Q_SLOTS:
    // Qt calls this by its name, so it has to stay a slot that takes one QUrl, and renaming it
    // means changing the string given to setUrlHandler.
    void open(const QUrl &url) { opened << url; }
};

class MapPages : public ::testing::Test
{
protected:
    // URL handlers are registered for the whole process, not for a fixture, so without this one
    // test's receiver would still be registered when the next test starts.
    void TearDown() override { QDesktopServices::unsetUrlHandler(u"https"_s); }

    UrlReceiver _receiver;
};

struct MapCase
{
    const char *name;
    double latitude;
    double longitude;
    const char *address;
};

class MapPlaces : public MapPages, public ::testing::WithParamInterface<MapCase>
{
};

TEST_P(MapPlaces, OpenThePlacePageOfThePosition)
{
    // Only the https scheme is diverted, so an address with another scheme would not reach the
    // receiver and the count below would fail.
    QDesktopServices::setUrlHandler(u"https"_s, &_receiver, "open");
    await(showOnMap(GetParam().latitude, GetParam().longitude));
    ASSERT_EQ(_receiver.opened.size(), 1);
    EXPECT_EQ(_receiver.opened.first().toString(), QString::fromLatin1(GetParam().address));
}

// The rows pin the number format: 52 and 5 become "52.0,5.0", a negative latitude keeps its sign,
// and 0.1 + 0.2 shows all 17 significant digits because that double is not the one nearest to 0.3.
INSTANTIATE_TEST_SUITE_P(Positions, MapPlaces,
    ::testing::Values(MapCase {"amsterdam",
        52.37, 4.9, "https://www.google.com/maps/place/52.37,4.9"},
        MapCase {"whole_degrees", 52, 5, "https://www.google.com/maps/place/52.0,5.0"},
        MapCase {"sydney",
            -33.8688, 151.2093, "https://www.google.com/maps/place/-33.8688,151.2093"},
        MapCase {"float_noise",
            0.1 + 0.2, 0, "https://www.google.com/maps/place/0.30000000000000004,0.0"}),
    qor_test::CaseName());

TEST_F(MapPages, AFailedLaunchReachesTheCaller)
{
    // The handler cannot take the address, so the launch fails.
    QDesktopServices::setUrlHandler(u"https"_s, &_receiver, "noSuchSlot");
    // Qt looks the slot up only when an address is opened, so the unknown name is accepted above
    // and makes openUrl return false here. showOnMap turns that into the exception, which surfaces
    // when the task is awaited.
    EXPECT_THROW(await(showOnMap(52.37, 4.9)), std::runtime_error);
    EXPECT_TRUE(_receiver.opened.isEmpty());
}

} // namespace

#include "attachment_logic_test.moc"
