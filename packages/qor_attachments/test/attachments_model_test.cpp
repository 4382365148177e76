// The attachments model over a host's list: uploads through a fake upload or the local
// stand-in of the service, removals, and the image addresses it lets through.
#include <qor_attachments/attachments_model.h>

#include <qor_attachment_logic/attachment_logic.h>

#include <local_service_test/signed_in_service_test.h>

#include <qor_entities/json.h>
#include <qor_test_support/await.h>
#include <qor_test_support/printers.h>
#include <qor_test_support/sleep.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <chrono>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using qor_attachments::AttachmentAddresses;
using qor_attachments::AttachmentsModel;
using testing_support::await;

namespace {

// Goes through the same JSON reader as a stored record, so an attachment made here carries only
// the three keys given. With no `url` argument the address is an empty text.
Attachment attachmentWith(const QString &id, const QString &name, const QString &url = {})
{
    return Attachment::fromJson(
        Json {{"_id", id.toStdString()}, {"name", name.toStdString()}, {"url", url.toStdString()}});
}

// Keeps the list's order, so comparing the names also checks where an attachment was added or
// which one was removed.
QStringList namesOf(const QList<Attachment> &list)
{
    QStringList names;
    for (const Attachment &attachment : list)
        names << attachment.name();
    return names;
}

// The editor's side: the list it holds and every list handed back.
struct ModelHost
{
    QList<Attachment> list;
    // Counts the lists handed back, which tells a list saved unchanged from one never saved.
    int saves = 0;
    // The answer to the model's editing question; it stays true unless a test changes it.
    bool editing = true;
};

// What one upload was asked to send, recorded before it answers, so calls that later fail are
// counted too.
struct UploadCall
{
    QString name;
    QByteArray bytes;
    QString token;
};

// Answers each upload after `delay` with the next of `results` (a success when none is left).
struct FakeUpload
{
    std::vector<UploadCall> calls;
    // Matched to the calls by position: the first entry answers the first call, and calls beyond
    // the end succeed.
    std::vector<Result<Attachment>> results;
    std::chrono::milliseconds delay {0};
};

// Takes its arguments by value because the coroutine may suspend; references to the caller's
// strings could be gone when it resumes.
QCoro::Task<Result<Attachment>> fakeUpload(
    std::shared_ptr<FakeUpload> fake, QString name, QByteArray bytes, QString token)
{
    fake->calls.push_back({name, bytes, token});
    // Fixed before the suspension. With two uploads waiting, the first keeps index 0 although
    // `calls` already has two entries, so each still gets its own result.
    const std::size_t index = fake->calls.size() - 1;
    // With no delay the fake answers without suspending at all.
    if (fake->delay.count() > 0)
        co_await testing_support::sleepFor(fake->delay);
    if (index < fake->results.size())
        co_return fake->results[index];
    // The first call without a prepared result yields "att-0" if it is also the first call. No
    // owner is set here, so an owner seen on the list must come from the model.
    co_return attachmentWith(u"att-"_s + QString::number(index), name, u"/files/x"_s);
}

// Each callback holds a share of the host, so the list and its counters stay valid for the test
// even after the model is destroyed, and for the model even after the test drops its own pointer.
std::unique_ptr<AttachmentsModel> modelOver(std::shared_ptr<ModelHost> host,
    AttachmentsModel::Upload upload, AttachmentAddresses addresses = {})
{
    return std::make_unique<AttachmentsModel>([host] { return host->list; },
        [host](const QList<Attachment> &list) {
            host->list = list;
            ++host->saves;
        },
        [host] { return host->editing; }, u"token-1"_s, u"profile-7"_s, std::move(addresses),
        std::move(upload));
}

class Attachments : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(_folder.isValid());
        // Starting with one attachment lets the tests tell an append from a replacement of the
        // whole list.
        _host->list = {attachmentWith(u"a1"_s, u"first.png"_s)};
        // The lambda keeps its own share of the fake, so a pending upload does not depend on the
        // fixture's member.
        _model = modelOver(_host, [fake = _fake](QString name, QByteArray bytes, QString token) {
            return fakeUpload(fake, std::move(name), std::move(bytes), std::move(token));
        });
    }

    QString writeFile(const QString &relativePath, const QByteArray &bytes)
    {
        const QString path = _folder.filePath(relativePath);
        // QFile creates the file but not its folders, so the parents are made first.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // The file is closed as it goes out of scope, so the bytes are written out before a caller
        // hands the path to the model.
        return path;
    }

    QTemporaryDir _folder;
    std::shared_ptr<ModelHost> _host = std::make_shared<ModelHost>();
    std::shared_ptr<FakeUpload> _fake = std::make_shared<FakeUpload>();
    // Declared last and therefore destroyed first, while the folder, host and fake it works with
    // still exist.
    std::unique_ptr<AttachmentsModel> _model;
};

TEST_F(Attachments, UploadTheFileUnderItsNameAloneAndAddItWithTheOwner)
{
    // The nested folders matter: the call must carry "photo.png" and nothing of the path before
    // it.
    const QString path = writeFile(u"Users/ann/Pictures/photo.png"_s, "picture bytes");
    QSignalSpy changes(_model.get(), &ChangeNotifier::changed);

    await(_model->createAttachment(path));

    ASSERT_EQ(_fake->calls.size(), 1u);
    EXPECT_EQ(_fake->calls[0].name, u"photo.png"_s);
    EXPECT_EQ(_fake->calls[0].bytes, QByteArray("picture bytes"));
    EXPECT_EQ(_fake->calls[0].token, u"token-1"_s);
    EXPECT_EQ(namesOf(_host->list), (QStringList {u"first.png"_s, u"photo.png"_s}));
    EXPECT_EQ(_host->list.last().ownerId(), u"profile-7"_s);
    EXPECT_EQ(_host->saves, 1);
    // One added file means one save and one notification; a second of either would make the view
    // or the host do its work twice.
    EXPECT_EQ(changes.size(), 1);
    EXPECT_EQ(_model->uploadError(), QString());
    EXPECT_EQ(namesOf(_model->attachments()), namesOf(_host->list));
}

struct FailedAdd
{
    const char *name;
    // Null: the file is missing, so nothing is uploaded.
    QStringView uploadError;
};

// Joins the prepared fixture with a parameter, so each failure starts from the same one-item list.
class FailedAdds : public Attachments, public ::testing::WithParamInterface<FailedAdd>
{
};

TEST_P(FailedAdds, AddNothingAndSayWhatWentWrong)
{
    // This file is never written; the unreadable case keeps this path and has no result prepared.
    QString path = _folder.filePath(u"missing.png"_s);
    // The test is for null, not empty: a default QStringView is null, while the two error keys
    // point at text.
    if (!GetParam().uploadError.isNull()) {
        path = writeFile(u"scan.png"_s, "bytes");
        _fake->results.push_back(Result<Attachment>::failure(GetParam().uploadError.toString()));
    }
    QSignalSpy changes(_model.get(), &ChangeNotifier::changed);

    await(_model->createAttachment(path));

    EXPECT_EQ(namesOf(_host->list), QStringList {u"first.png"_s});
    EXPECT_EQ(_host->saves, 0);
    EXPECT_FALSE(_model->uploadError().isEmpty());
    // The view learns of the failure through the usual notification.
    EXPECT_EQ(changes.size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Failures, FailedAdds,
    ::testing::Values(FailedAdd {"refused", incorrectFileFormatError},
        FailedAdd {"failed", uploadFailedError}, FailedAdd {"unreadable", {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Attachments, AnAddedFileClearsTheEarlierFailure)
{
    const QString path = writeFile(u"photo.png"_s, "bytes");
    // Only one result is prepared, so call 0 fails with it and call 1, past the end of `results`,
    // succeeds with the same file.
    _fake->results.push_back(Result<Attachment>::failure(uploadFailedError.toString()));
    await(_model->createAttachment(path));
    ASSERT_FALSE(_model->uploadError().isEmpty());

    await(_model->createAttachment(path));
    EXPECT_EQ(_model->uploadError(), QString());
    // The attachment from the set-up plus the one from the second call; the failed call left
    // nothing behind.
    EXPECT_EQ(_host->list.size(), 2);
}

// Each upload appends to the list the host holds when it answers, not to the one it started
// from, so two uploads at once keep both files.
TEST_F(Attachments, TwoUploadsAtOnceKeepBothFiles)
{
    // Long enough that both uploads are waiting before either answers. Without the delay the first
    // would finish before the second began, and the overlap would not be tested.
    _fake->delay = 20ms;
    const QString one = writeFile(u"one.png"_s, "1");
    const QString two = writeFile(u"two.png"_s, "2");
    // Both are started before either is awaited; awaiting the first straight away would run them
    // one after the other.
    auto first = _model->createAttachment(one);
    auto second = _model->createAttachment(two);
    await(std::move(first));
    await(std::move(second));
    EXPECT_EQ(namesOf(_host->list), (QStringList {u"first.png"_s, u"one.png"_s, u"two.png"_s}));
}

TEST_F(Attachments, AnUploadThatAnswersAfterTheModelWentAddsNothing)
{
    _fake->delay = 20ms;
    const QString path = writeFile(u"photo.png"_s, "bytes");
    auto upload = _model->createAttachment(path);
    // The model goes while the upload is still waiting. The task must then finish without touching
    // the destroyed model or handing the host a list.
    _model.reset();
    await(std::move(upload));
    EXPECT_EQ(_host->saves, 0);
}

TEST_F(Attachments, RemoveTheFirstWithTheIdAndIgnoreAnUnknownOne)
{
    // Two attachments share the id "a1", so removing by id must take one.png and leave again.png,
    // still in its place after two.png.
    _host->list = {attachmentWith(u"a1"_s, u"one.png"_s), attachmentWith(u"a2"_s, u"two.png"_s),
        attachmentWith(u"a1"_s, u"again.png"_s)};
    QSignalSpy changes(_model.get(), &ChangeNotifier::changed);

    // An unknown id causes neither a save nor a notification, which is checked before the real
    // removal raises both counts.
    _model->removeAttachment(u"zz"_s);
    EXPECT_EQ(_host->saves, 0);
    EXPECT_EQ(changes.size(), 0);

    _model->removeAttachment(u"a1"_s);
    EXPECT_EQ(namesOf(_host->list), (QStringList {u"two.png"_s, u"again.png"_s}));
    EXPECT_EQ(_host->saves, 1);
    EXPECT_EQ(changes.size(), 1);
}

struct UriCase
{
    const char *name;
    // The server address the model is given; it may have a path of its own.
    const char *server;
    // The address as the attachment's record holds it: relative, absolute, or not usable.
    const char *stored;
    // Empty: refused.
    const char *address;
};

class AttachmentUris : public ::testing::TestWithParam<UriCase>
{
};

TEST_P(AttachmentUris, LeadOnlyToTheServersFiles)
{
    auto host = std::make_shared<ModelHost>();
    // No upload function is needed, because this test only builds addresses and never starts an
    // upload.
    const auto model = modelOver(host, {},
        AttachmentAddresses {
            QUrl(QString::fromLatin1(GetParam().server)), u"https://store.example/orvane"_s});
    const QUrl uri = model->buildAttachmentUri(
        attachmentWith(u"a"_s, u"n"_s, QString::fromLatin1(GetParam().stored)));
    // A refused address is an empty QUrl, which prints as the empty text. The fully encoded form
    // keeps escapes visible in the comparison.
    EXPECT_EQ(uri.toString(QUrl::FullyEncoded), QString::fromLatin1(GetParam().address));
}

// A relative path is put under the server's own path, so /files/abc on a server ending in /v2
// becomes /v2/files/abc. An address in the storage folder is moved to the server's files: what
// follows "orvane" is "/abc.png?s=1", giving /files/abc.png?s=1. The look-alike shares that prefix
// as text but continues with a dot instead of a slash, and %2e%2e is refused like the plain "..".
INSTANTIATE_TEST_SUITE_P(Addresses, AttachmentUris,
    ::testing::Values(
        UriCase {"filePath", "https://api.example", "/files/abc", "https://api.example/files/abc"},
        UriCase {
            "withoutSlash", "https://api.example", "files/abc", "https://api.example/files/abc"},
        UriCase {"serverWithPath", "https://api.example/v2", "/files/abc",
            "https://api.example/v2/files/abc"},
        UriCase {"cloudStorage", "https://api.example", "https://store.example/orvane/abc.png?s=1",
            "https://api.example/files/abc.png?s=1"},
        UriCase {"localServer", "http://127.0.0.1:8080", "/files/abc",
            "http://127.0.0.1:8080/files/abc"},
        UriCase {"otherHost", "https://api.example", "https://evil.example/files/abc", ""},
        UriCase {"sameHostAbsolute", "https://api.example", "http://api.example/files/abc", ""},
        UriCase {"storageLookAlike", "https://api.example",
            "https://store.example/orvane.evil.example/abc", ""},
        UriCase {"fileScheme", "https://api.example", "file:///etc/passwd", ""},
        UriCase {"script", "https://api.example", "javascript:alert(1)", ""},
        UriCase {"schemeRelative", "https://api.example", "//evil.example/files/abc", ""},
        UriCase {"dotsOut", "https://api.example", "/files/../admin", ""},
        UriCase {"dotsAbove", "https://api.example/v2", "../files/abc", ""},
        UriCase {"encodedDots", "https://api.example", "/files/%2e%2e/admin", ""},
        UriCase {"outsideFiles", "https://api.example", "/admin/abc", ""},
        UriCase {"empty", "https://api.example", "", ""}),
    [](const auto &info) { return std::string(info.param.name); });

// Takes the local service and a signed-in token from its base, so these uploads travel over HTTP.
class AttachmentUploads : public SignedInServiceTest
{
};

TEST_F(AttachmentUploads, LandOnTheListWithTheOwnerOrNotAtAll)
{
    QTemporaryDir files;
    const QString path = files.filePath(u"photo.png"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The explicit length takes exactly the eight signature bytes. With the 256 filler bytes the
    // file starts like a PNG but holds no picture that could be decoded.
    file.write(QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(256, '\x01'));
    // Closed before the upload, since bytes still buffered here would be missing when the model
    // reads the file.
    file.close();

    auto host = std::make_shared<ModelHost>();
    // No upload function is passed, so the model uses its default one against the service.
    AttachmentsModel signedIn([host] { return host->list; },
        [host](const QList<Attachment> &list) {
            host->list = list;
            ++host->saves;
        },
        [] { return true; }, _token, u"profile-7"_s, {});

    // Applies to the next matching request only: the first upload gets the 500, and the second,
    // with the same file, goes through.
    ASSERT_TRUE(_service->setNextFailure({{"status", 500}, {"path", "/files"}}));
    await(signedIn.createAttachment(path));
    EXPECT_TRUE(host->list.isEmpty());
    EXPECT_FALSE(signedIn.uploadError().isEmpty());

    await(signedIn.createAttachment(path));
    ASSERT_EQ(host->list.size(), 1);
    EXPECT_EQ(host->list[0].name(), u"photo.png"_s);
    EXPECT_FALSE(host->list[0].id().isEmpty());
    EXPECT_EQ(host->list[0].ownerId(), u"profile-7"_s);
    // One request for each call: the failed upload was not retried behind the caller's back.
    EXPECT_EQ(_service->receivedRequests().size(), 2u);
}

} // namespace
