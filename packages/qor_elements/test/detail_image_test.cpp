/*
 * Loads pictures into the image box from a small HTTP server on loopback and checks what the box
 * shows while loading, after success and after failure. The server answers from a table of paths
 * and records each request, which lets a test tell a download from a cached picture or a refused
 * address. It can hold back part of a body to freeze a download halfway. Server and widgets share
 * the test's thread, so responses are sent just while a test waits in the event loop. Address
 * resolving and caption text are checked separately from tables, without any network.
 */
#include <qor_elements/detail_image.h>
#include <qor_shared_preferences/qor_shared_preferences.h>
#include <qor_test_support/counting_proxy.h>
#include <qor_test_support/param_names.h>
#include <qor_test_support/printers.h>
#include <qor_themes/app_theme.h>
#include <view_framework/progress_ring.h>

#include <QBuffer>
#include <QImage>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// The wait also drives the server, which has no thread of its own; a blocking sleep would stop the
// response as well.
bool waitForImage(const std::function<bool()> &condition)
{
    return QTest::qWaitFor(condition, 10'000);
}

// PNG is lossless and the format has no transparency, so the colour drawn here can later be
// compared exactly in a screenshot.
QByteArray pngOf(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

/// Enough of an HTTP server on loopback for the images: one response per path, each
/// connection closed after its response. A response may hold back its body after a number of
/// bytes until release().
class TinyHttpServer
{
public:
    // Tests fill this by position, as in {200, body, holdAfter, declaredLength}, so the order of
    // the fields matters.
    struct Response
    {
        int status = 200;
        QByteArray body;
        // At -1 the whole body is sent at once. Any value from 0 up sends that many bytes and
        // keeps the connection open.
        qsizetype holdAfter = -1;
        /// The Content-Length sent; -1: the body's.
        qint64 declaredLength = -1;
    };

    TinyHttpServer()
    {
        // No port is given, so the system picks a free one and base() has to ask for it
        // afterwards.
        _server.listen(QHostAddress::LocalHost);
        QObject::connect(&_server, &QTcpServer::newConnection, &_server, [this] {
            // One signal can stand for several waiting connections, so the queue is emptied.
            while (QTcpSocket *socket = _server.nextPendingConnection())
                serve(socket);
        });
    }

    [[nodiscard]] QString base() const
    {
        return u"http://127.0.0.1:%1"_s.arg(_server.serverPort());
    }
    void route(const QString &path, Response response)
    {
        // A second call for the same path replaces the first response. Paths without an entry are
        // answered with 404.
        _routes.insert(path, std::move(response));
    }
    // Paths as they stood in the request line, in order of arrival.
    [[nodiscard]] const QStringList &requests() const { return _requests; }

    /// Sends the next `count` held bytes of every held response.
    void trickle(qsizetype count)
    {
        for (auto &[socket, rest] : _held) {
            // The pointer is null if the client has hung up and the socket has been deleted.
            if (socket && !rest.isEmpty()) {
                socket->write(rest.left(count));
                rest.remove(0, count);
            }
        }
    }

    void release()
    {
        for (const auto &[socket, rest] : _held) {
            if (socket) {
                socket->write(rest);
                // Closes after the bytes just written have gone out. An entry with nothing left is
                // closed here too.
                socket->disconnectFromHost();
            }
        }
        _held.clear();
    }

private:
    void serve(QTcpSocket *socket)
    {
        // A request may arrive in several pieces. The buffer is shared with the handler so that it
        // lasts from one readyRead to the next.
        auto received = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, received] {
            *received += socket->readAll();
            const qsizetype end = received->indexOf("\r\n\r\n");
            // The blank line ending the headers is not there yet, so the next piece is awaited. A
            // request body is not handled, which is enough for GET.
            if (end < 0)
                return;
            // "GET /img/a.png HTTP/1.1" splits into three parts, and the middle one is the path.
            const QList<QByteArray> requestLine
                = received->left(received->indexOf("\r\n")).split(' ');
            const QString path
                = requestLine.size() > 1 ? QString::fromLatin1(requestLine[1]) : QString();
            received->clear();
            _requests << path;
            // Taken as a copy, so a later route() call cannot change it while it is in use.
            const Response response = _routes.value(path, Response {404, "missing"});
            // The max-age header is what allows the client's disk cache to answer a second request
            // for the same path. Content-Length is sent even when the body is held back, so the
            // client knows the full size from the start.
            QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status)
                + (response.status == 200 ? " OK" : " Not Found") + "\r\n"
                + "Content-Type: image/png\r\nCache-Control: max-age=3600\r\nConnection: close\r\n"
                + "Content-Length: "
                + QByteArray::number(
                    response.declaredLength < 0 ? response.body.size() : response.declaredLength)
                + "\r\n\r\n";
            if (response.holdAfter >= 0) {
                // Without a disconnect here the client sees a download in progress rather than one
                // that broke off.
                socket->write(head + response.body.left(response.holdAfter));
                _held.emplace_back(
                    QPointer<QTcpSocket>(socket), response.body.mid(response.holdAfter));
                return;
            }
            socket->write(head + response.body);
            socket->disconnectFromHost();
        });
    }

    QTcpServer _server;
    QHash<QString, Response> _routes;
    QStringList _requests;
    // The unsent rest of each held response, beside a pointer that turns null if its socket goes
    // first.
    std::vector<std::pair<QPointer<QTcpSocket>, QByteArray>> _held;
};

/// Collects what the elements' log category says while it lives.
class ElementsLog
{
public:
    ElementsLog()
    {
        // A Qt message handler is a plain function without a user argument, so the instance is
        // reached through this static pointer. Two logs must not live at the same time.
        _self = this;
        _previous = qInstallMessageHandler(&ElementsLog::handle);
    }
    ~ElementsLog()
    {
        // The old handler goes back in before the pointer is cleared.
        qInstallMessageHandler(_previous);
        _self = nullptr;
    }
    // A copy would restore the previous handler a second time when destroyed.
    ElementsLog(const ElementsLog &) = delete;
    ElementsLog &operator=(const ElementsLog &) = delete;

    [[nodiscard]] const QStringList &warnings() const { return _warnings; }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        // Other messages are dropped and not passed on to the previous handler, so they do not
        // appear while a log is alive.
        if (_self && type == QtWarningMsg && qstrcmp(context.category, "orvane.elements") == 0)
            _self->_warnings << message;
    }

    static inline ElementsLog *_self = nullptr;
    QtMessageHandler _previous = nullptr;
    QStringList _warnings;
};

/// A path nobody has fetched before, so the disk cache of an earlier run cannot answer it.
QString freshPath(const QString &name)
{
    return u"/img/"_s + QUuid::createUuid().toString(QUuid::WithoutBraces) + u'-' + name;
}

class DetailImageTest : public ::testing::Test
{
protected:
    // Moves the standard locations to separate test folders, so the run does not use the user's
    // own cache and settings.
    static void SetUpTestSuite() { QStandardPaths::setTestModeEnabled(true); }
    // Each test gets its own server, with an empty route table and request list.
    TinyHttpServer server;
};

} // namespace

// ---------------------------------------------------------------------------------------------

struct UrlCase
{
    // Used as the name of the test case, so it has to be unique and free of spaces.
    const char *name;
    const char *base;
    const char *path;
    const char *url; // nullptr: refused
};

class ImageUrls : public ::testing::TestWithParam<UrlCase>
{
};

TEST_P(ImageUrls, StayOnTheServer)
{
    const UrlCase &c = GetParam();
    const std::optional<QUrl> url
        = DetailImage::resolveImageUrl(QString::fromUtf8(c.base), QString::fromUtf8(c.path));
    if (c.url == nullptr) {
        // The streamed text is evaluated just when the expectation fails, that is when there is a
        // value, so reading it there is valid.
        EXPECT_FALSE(url.has_value()) << url->toString().toStdString();
    } else {
        ASSERT_TRUE(url.has_value());
        // Compared in encoded form, so that a space has to appear as %20.
        EXPECT_EQ(url->toString(QUrl::FullyEncoded), QString::fromUtf8(c.url));
    }
}

// Plain joining of base and path would let some of these change the host: ".evil.host/x" would
// lengthen the host name and "@evil.host/x" would turn the real host into user information. The
// first becomes a path behind a slash, the second is refused. An @ further along is an ordinary
// character. A leading slash keeps the /v2 of the base, and surplus parent steps end at the root.
INSTANTIATE_TEST_SUITE_P(Paths, ImageUrls,
    ::testing::Values(UrlCase {"relative", "https://api.orvane.example", "img/a.png",
                          "https://api.orvane.example/img/a.png"},
        UrlCase {"leadingSlash", "https://api.orvane.example", "/img/a.png",
            "https://api.orvane.example/img/a.png"},
        UrlCase {"underTheBasePath", "https://api.orvane.example/v2", "/img/a.png",
            "https://api.orvane.example/v2/img/a.png"},
        UrlCase {"portAndQuery", "http://127.0.0.1:8080", "/img/a b.png?size=2",
            "http://127.0.0.1:8080/img/a%20b.png?size=2"},
        UrlCase {"dotsStayOnTheHost", "https://api.orvane.example", "../../x.png",
            "https://api.orvane.example/x.png"},
        UrlCase {"hostSuffixStaysAPath", "https://api.orvane.example", ".evil.host/x",
            "https://api.orvane.example/.evil.host/x"},
        UrlCase {"atLaterIsAName", "https://api.orvane.example", "/img/a@2x.png",
            "https://api.orvane.example/img/a@2x.png"},
        UrlCase {"userInfoTrick", "https://api.orvane.example", "@evil.host/x", nullptr},
        UrlCase {"networkPath", "https://api.orvane.example", "//evil.host/x", nullptr},
        UrlCase {"otherHost", "https://api.orvane.example", "http://evil.host/x", nullptr},
        UrlCase {"fileScheme", "https://api.orvane.example", "file:///etc/passwd", nullptr},
        UrlCase {"colonMakesAScheme", "https://api.orvane.example", "evil.host:80/x", nullptr},
        UrlCase {"emptyPath", "https://api.orvane.example", "", nullptr},
        UrlCase {"baseNotWeb", "ftp://api.orvane.example", "img/a.png", nullptr},
        UrlCase {"baseWithoutHost", "not an address", "img/a.png", nullptr}),
    [](const auto &info) { return std::string(info.param.name); });

// Both counts are in bytes, while the caption shows them in units of 1024.
struct CaptionCase
{
    const char *name;
    qint64 received;
    qint64 total;
    const char *caption;
};

class DownloadCaptions : public ::testing::TestWithParam<CaptionCase>
{
};

TEST_P(DownloadCaptions, WholeKibibytesRoundedDown)
{
    EXPECT_EQ(DetailImage::downloadCaption(GetParam().received, GetParam().total),
        QString::fromUtf8(GetParam().caption));
}

// 1,000,000 / 1024 is 976.56 and shows as 976; 2,560,000 / 1024 is exactly 2500. The values 1023
// and 2047 sit one byte below the next unit and must not be rounded up.
INSTANTIATE_TEST_SUITE_P(Bytes, DownloadCaptions,
    ::testing::Values(CaptionCase {"megabytes", 1'000'000, 2'560'000, "976 / 2500 kb"},
        CaptionCase {"below_a_kilobyte", 1023, 1023, "0 / 0 kb"},
        CaptionCase {"one_kilobyte", 1024, 2047, "1 / 1 kb"}),
    qor_test::CaseName());

// ---------------------------------------------------------------------------------------------

TEST_F(DetailImageTest, FetchesThePictureFromTheServerAndFadesItIn)
{
    const QString path = freshPath(u"a.png"_s);
    // Set before the base address, so the path is known to the server when the request comes in.
    server.route(path, {200, pngOf(40, 30)});
    DetailImage image(path, 200, 100);
    image.setBaseAddress(server.base());
    // Checked before the event loop has run, so loading has to be reported from the start and not
    // from the first bytes.
    EXPECT_TRUE(image.isLoading());
    EXPECT_EQ(image.size(), QSize(200, 100));
    image.show();

    ASSERT_TRUE(waitForImage([&] { return image.hasImage(); }));
    EXPECT_FALSE(image.isLoading());
    EXPECT_EQ(image.url().toString(), server.base() + path);
    EXPECT_EQ(image.image().size(), QSize(40, 30));
    // Exactly one request, for exactly this path.
    EXPECT_EQ(server.requests(), QStringList {path});
    EXPECT_FALSE(image.progressRing()->isVisible());
    EXPECT_EQ(image.caption(), QString());

    // A second image of the same address comes from the disk cache.
    DetailImage again(path, 200, 100);
    again.setBaseAddress(server.base());
    ASSERT_TRUE(waitForImage([&] { return again.hasImage(); }));
    // Still the single request of the first image, although the second one has its picture as
    // well.
    EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(DetailImageTest, ShowsTheDownloadedKilobytesWhileTheSizeIsKnown)
{
    const QString path = freshPath(u"large.png"_s);
    // Sends 1,000,000 of 2,560,000 bytes and then stops, which leaves the caption at 976 / 2500 kb
    // long enough to be seen.
    server.route(path, {200, QByteArray(2'560'000, 'x'), 1'000'000});
    DetailImage image(path, 300, 300);
    image.setBaseAddress(server.base());
    image.show();

    // The network layer reports progress at most every 100 ms, and only when bytes arrive: a
    // byte more on every look keeps it reporting (976 KB last up to 1,000,447 bytes).
    ASSERT_TRUE(waitForImage([&] {
        // Sending from within the condition ties the extra bytes to the polling, so they stop as
        // soon as the caption is right.
        server.trickle(1);
        return image.caption() == u"976 / 2500 kb"_s;
    })) << image.caption().toStdString();
    EXPECT_TRUE(image.isDownloading());
    ASSERT_TRUE(image.progressRing()->value().has_value());
    // The tolerance equals 2560 bytes, more than the 447 that can be added before the caption
    // would change.
    EXPECT_NEAR(*image.progressRing()->value(), 1'000'000.0 / 2'560'000.0, 1e-3);
    EXPECT_EQ(image.progressRing()->geometry(), image.rect());

    // Created before release(), so the end of the download cannot slip past it.
    QSignalSpy finished(&image, &DetailImage::finished);
    server.release();
    ASSERT_TRUE(waitForImage([&] { return finished.count() == 1; }));
    // Not a picture after all: the box stays blank, without the progress.
    EXPECT_FALSE(image.hasImage());
    EXPECT_EQ(image.caption(), QString());
    EXPECT_FALSE(image.progressRing()->isVisible());
}

TEST_F(DetailImageTest, APathThatLeavesTheServerIsNeverRequested)
{
    // Installed before the image exists, so a warning given at any point of its life is caught.
    ElementsLog log;
    server.route(u"/x"_s, {200, pngOf(4, 4)});
    DetailImage image(u"@127.0.0.1/x"_s, 50, 50);
    image.setBaseAddress(server.base());
    // The spy is created after the address is set, so the test also requires that a refusal is
    // announced later from the event loop and not during setBaseAddress().
    QSignalSpy finished(&image, &DetailImage::finished);
    ASSERT_TRUE(waitForImage([&] { return finished.count() == 1; }));
    EXPECT_TRUE(image.url().isEmpty());
    EXPECT_FALSE(image.hasImage());
    EXPECT_FALSE(image.isDownloading());
    EXPECT_TRUE(server.requests().isEmpty());
    // One warning, and it has to name the refused path.
    ASSERT_EQ(log.warnings().size(), 1);
    EXPECT_TRUE(log.warnings().first().contains(u"@127.0.0.1/x"_s));
}

TEST_F(DetailImageTest, AMissingPictureLeavesTheBoxBlank)
{
    // The path has no route, so the server answers 404.
    DetailImage image(freshPath(u"gone.png"_s), 50, 50);
    image.setBaseAddress(server.base());
    QSignalSpy finished(&image, &DetailImage::finished);
    ASSERT_TRUE(waitForImage([&] { return finished.count() == 1; }));
    EXPECT_FALSE(image.hasImage());
    // The failure is final: the request was made, and not repeated before finishing.
    EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(DetailImageTest, ANewPathShowsTheNewPicture)
{
    const QString first = freshPath(u"first.png"_s);
    const QString second = freshPath(u"second.png"_s);
    server.route(first, {200, pngOf(10, 10)});
    server.route(second, {200, pngOf(20, 12)});
    // An infinite width means that the box has no width of its own; the height stays fixed at 80.
    DetailImage image(first, std::numeric_limits<qreal>::infinity(), 80);
    image.setBaseAddress(server.base());
    ASSERT_TRUE(waitForImage([&] { return image.hasImage(); }));
    EXPECT_EQ(image.image().size(), QSize(10, 10));

    image.setPath(second);
    // The old picture may still be there when the wait begins, so hasImage() alone would not prove
    // that the new one has arrived. The size tells them apart.
    ASSERT_TRUE(
        waitForImage([&] { return image.hasImage() && image.image().size() == QSize(20, 12); }));
    EXPECT_EQ(image.url().path(), second);
    EXPECT_EQ(server.requests(), (QStringList {first, second}));
    // An unbounded width follows the parent.
    EXPECT_EQ(image.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(image.height(), 80);
}

TEST_F(DetailImageTest, WithoutABaseAddressTheStoredServerIsAsked)
{
    QTemporaryDir folder;
    // The storage directory is shared by the whole process, so it has to be put back for the tests
    // that follow.
    const QString previous = QorSharedPreferences::storageDirectory();
    QorSharedPreferences::setStorageDirectory(folder.path());
    QorSharedPreferences().saveBaseEnv(server.base(), QString(), QorServers::localhost);

    const QString path = freshPath(u"stored.png"_s);
    server.route(path, {200, pngOf(8, 8)});
    DetailImage image(path, 50, 50);
    // The result is kept and asserted after the directory is restored, because a failing ASSERT
    // leaves the test at once.
    const bool loaded = waitForImage([&] { return image.hasImage(); });
    QorSharedPreferences::setStorageDirectory(previous);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(image.url().toString(), server.base() + path);
}

TEST_F(DetailImageTest, ThePictureComesThroughTheProxyChosenForTheServer)
{
    QTemporaryDir folder;
    const QString previous = QorSharedPreferences::storageDirectory();
    QorSharedPreferences::setStorageDirectory(folder.path());
    testing_support::CountingProxy proxy;
    // Saved before the image is created, so the image finds both the server and the proxy in the
    // stored settings.
    QorSharedPreferences().saveBaseEnv(server.base(), proxy.address(), QorServers::stage);

    const QString path = freshPath(u"proxied.png"_s);
    server.route(path, {200, pngOf(8, 8)});
    DetailImage image(path, 50, 50);
    const bool loaded = waitForImage([&] { return image.hasImage(); });
    QorSharedPreferences::setStorageDirectory(previous);
    ASSERT_TRUE(loaded);
    // Counting on both sides shows that the request went through the proxy and still reached the
    // server, once each.
    EXPECT_EQ(proxy.countOf("GET", path), 1) << proxy.requestLines().join('\n').toStdString();
    EXPECT_EQ(server.requests(), QStringList {path});
}

TEST_F(DetailImageTest, AReplyLargerThanTheLimitIsCutOff)
{
    const QString path = freshPath(u"huge.png"_s);
    // All 1000 bytes are sent, but holding after 1000 keeps the connection open while the header
    // promises one byte more than the limit. The server neither sends more nor closes, so the end
    // has to come from the image.
    server.route(path, {200, QByteArray(1000, 'x'), 1000, DetailImage::maxImageBytes + 1});
    DetailImage image(path, 50, 50);
    image.setBaseAddress(server.base());
    QSignalSpy finished(&image, &DetailImage::finished);
    ASSERT_TRUE(waitForImage([&] { return finished.count() == 1; }));
    EXPECT_FALSE(image.isDownloading());
    EXPECT_FALSE(image.hasImage());
    EXPECT_FALSE(image.progressRing()->isVisible());
}

// The box is framed whether it is blank or holds a picture that fills it: the picture goes
// inside the frame, never over it.
TEST_F(DetailImageTest, TheBoxIsFramedInTheDisabledColour)
{
    const QString path = freshPath(u"wide.png"_s);
    // Scaled down to the 118 x 58 inside the frame, it fills it.
    server.route(path, {200, pngOf(236, 116)});
    DetailImage picture(path, 120, 60);
    picture.setBaseAddress(server.base());
    // No route exists for this path, so the box finishes empty and shows the frame by itself.
    DetailImage blank(freshPath(u"gone.png"_s), 120, 60);
    blank.setBaseAddress(server.base());
    QSignalSpy blankDone(&blank, &DetailImage::finished);
    ASSERT_TRUE(waitForImage([&] { return picture.hasImage() && blankDone.count() == 1; }));
    // While the picture is still partly transparent its colour is mixed with the background and
    // would not match exactly.
    QTest::qWait(600); // the picture's fade-in

    const QRgb frame = currentTheme(&picture).disabledColor.rgb();
    const QRgb cyan = QColor(Qt::darkCyan).rgb();
    for (DetailImage *image : {&picture, &blank}) {
        const QImage shot = image->grab().toImage();
        const qreal ratio = shot.devicePixelRatio();
        // Takes widget coordinates and scales them to the pixels of the screenshot: at a ratio of
        // 2, (119, 30) is read at (238, 60).
        const auto at
            = [&](int x, int y) { return shot.pixelColor(int(x * ratio), int(y * ratio)).rgb(); };
        // The middle of the left, right, top and bottom edges, in the outermost pixel of a 120 x
        // 60 box.
        for (const QPoint &edge : {QPoint(0, 30), QPoint(119, 30), QPoint(60, 0), QPoint(60, 59)})
            EXPECT_EQ(at(edge.x(), edge.y()), frame) << edge.x() << "," << edge.y();
        // Guards against a box filled with the frame colour, which would pass the edge checks.
        EXPECT_NE(at(60, 30), frame);
        if (image == &picture) {
            EXPECT_EQ(at(60, 30), cyan);
            // The first pixel inside the frame already belongs to the picture, so the frame is one
            // pixel wide and the picture reaches right up to it.
            EXPECT_EQ(at(1, 30), cyan);
        }
    }
}
