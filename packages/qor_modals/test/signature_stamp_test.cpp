/*
 * Checks the parts that make up a stamped signature: the stamp text with its coordinates, the
 * temporary file, and the image. Strokes are rendered to PNG bytes, and these together with a
 * stamp text become BMP bytes. The file tests use bytes of their own and show that a file lives as
 * long as its SignatureFile object. Image tests decode the result and look at pixels, so they do
 * not depend on the exact encoding.
 */
#include <qor_modals/signature_file.h>
#include <qor_modals/signature_image.h>
#include <qor_modals/signature_stamp.h>

#include <qor_core_support/date_time.h>
#include <qor_test_support/await.h>
#include <qor_test_support/param_names.h>
#include <qor_test_support/printers.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

#include <limits>

namespace {

struct StampCase
{
    const char *name;
    // Added to the fixed 250 ms. Zero leaves three decimals, as in 07.250, while 123 gives six, as
    // in 07.250123.
    int microsecond;
    std::optional<GeoPosition> position;
    const char *expected;
};

void PrintTo(const StampCase &c, std::ostream *os)
{
    *os << c.name;
}

class SignatureStamp : public ::testing::TestWithParam<StampCase>
{
};

TEST_P(SignatureStamp, ReadsTimeThenPosition)
{
    const StampCase &c = GetParam();
    const DateTime time = DateTime::local(2024, 5, 31, 14, 3, 7, 250, c.microsecond);
    EXPECT_EQ(signatureStampText(time, c.position), QString::fromUtf8(c.expected));
}

// The last row shows that both coordinates keep their own format: 5e-7 stays in exponent form and
// -52.0 keeps its decimal.
INSTANTIATE_TEST_SUITE_P(Stamps, SignatureStamp,
    ::testing::Values(StampCase {"position", 0, GeoPosition {52.37, 4.9},
                          "Signed 2024-05-31 14:03:07.250 \n\n52.37 4.9"},
        StampCase {"microseconds", 123, GeoPosition {52.37, 4.9},
            "Signed 2024-05-31 14:03:07.250123 \n\n52.37 4.9"},
        StampCase {"noPosition", 0, std::nullopt, "Signed 2024-05-31 14:03:07.250 \n\nnull null"},
        StampCase {"tinyAndWhole", 0, GeoPosition {5e-7, -52.0},
            "Signed 2024-05-31 14:03:07.250 \n\n5e-7 -52.0"}),
    [](const auto &info) { return std::string(info.param.name); });

struct CoordinateCase
{
    const char *name;
    double value;
    const char *text;
};

class Coordinate : public ::testing::TestWithParam<CoordinateCase>
{
};

TEST_P(Coordinate, IsShortestTextThatReadsBack)
{
    EXPECT_EQ(coordinateText(GetParam().value), QString::fromUtf8(GetParam().text));
}

// Whole numbers get ".0" and minus zero keeps its sign. The change of notation is pinned from both
// sides at the small end: 0.000001 is written out, 5e-7 is not. 0.1 + 0.2 needs all 17 digits to
// read back as the same double.
INSTANTIATE_TEST_SUITE_P(Values, Coordinate,
    ::testing::Values(CoordinateCase {"decimal", 52.37, "52.37"},
        CoordinateCase {"float_noise", 0.1 + 0.2, "0.30000000000000004"},
        CoordinateCase {"whole", 52, "52.0"},
        CoordinateCase {"zero", 0, "0.0"}, CoordinateCase {"minus_zero", -0.0, "-0.0"},
        CoordinateCase {"millionth", 0.000001, "0.000001"},
        CoordinateCase {"below_millionth", 5e-7, "5e-7"},
        CoordinateCase {"negative_tiny", -1.5e-10, "-1.5e-10"},
        CoordinateCase {"large_decimal", 123456.789, "123456.789"},
        CoordinateCase {"beyond_1e21", 1e21, "1e+21"}),
    qor_test::CaseName());

TEST(SignatureFileTest, StaysInsideItsFolderWhateverTheName)
{
    const QString folder = QDir::tempPath();
    // Parent steps with either kind of slash, an absolute path, dots alone and a null name: each
    // must still give a valid file.
    for (const QString &name : {QStringLiteral("../x/sig"), QStringLiteral("..\\..\\sig"),
             QStringLiteral("/etc/passwd"), QStringLiteral(".."), QString()}) {
        SignatureFile file(name);
        ASSERT_TRUE(file.isValid()) << name.toStdString();
        const QFileInfo info(file.path());
        // Equal folders mean that no part of the name became a subfolder or led out of the
        // temporary one.
        EXPECT_EQ(info.absolutePath(), QFileInfo(folder).absoluteFilePath()) << name.toStdString();
        EXPECT_TRUE(info.exists());
        EXPECT_TRUE(info.fileName().endsWith(QStringLiteral(".jpg")));
        EXPECT_FALSE(info.fileName().contains(u'\\'));
    }
    // Dots and slashes are dropped rather than replaced, which joins "x" and "sig".
    EXPECT_EQ(SignatureFile::safeName(QStringLiteral("../x/sig")), QStringLiteral("xsig"));
}

TEST(SignatureFileTest, TwoFilesOfOneNameAreTwoFilesAndGoWithTheirOwners)
{
    QString firstPath;
    {
        SignatureFile first(QStringLiteral("signature"));
        SignatureFile second(QStringLiteral("signature"));
        // Copied out, since the path is checked again after both owners are gone.
        firstPath = first.path();
        EXPECT_NE(first.path(), second.path());
        EXPECT_TRUE(QFileInfo(first.path()).fileName().startsWith(QStringLiteral("signature-")));
        EXPECT_TRUE(QFile::exists(firstPath));
    }
    EXPECT_FALSE(QFile::exists(firstPath));
}

TEST(SignatureFileTest, ALateWriteDoesNotBringARemovedFileBack)
{
    QString path;
    {
        SignatureFile file(QStringLiteral("late"));
        path = file.path();
        EXPECT_TRUE(testing_support::await(writeFileInBackground(path, "PNG bytes")));
        // Destroyed before the SignatureFile above it, so the handle is closed by the time the
        // file is removed.
        QFile written(path);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.readAll(), QByteArray("PNG bytes"));
    }
    // With its owner gone the path no longer exists. Both ways of writing must then report false
    // and create nothing, or a write that finishes late would leave a file that nobody removes.
    EXPECT_FALSE(testing_support::await(writeFileInBackground(path, "late")));
    EXPECT_FALSE(writeFileNow(path, "late"));
    EXPECT_FALSE(QFile::exists(path));
}

// One stroke whose points span 100 by 30 units, with a different width at each point.
SignatureStrokes diagonal()
{
    SignatureStroke stroke;
    stroke.start({10, 10}, 4);
    stroke.extend({60, 40}, 6);
    stroke.extend({110, 20}, 2);
    return {stroke};
}

TEST(SignatureImage, StrokesAreScaledIntoTheMiddleOfAWhiteSquare)
{
    const QImage image = QImage::fromData(renderSignaturePng(diagonal(), Qt::black), "PNG");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(1024, 1024));
    EXPECT_EQ(QColor(image.pixel(0, 0)), QColor(Qt::white));
    EXPECT_EQ(QColor(image.pixel(1023, 1023)), QColor(Qt::white));
    // The strokes are three times wider than high: scaled to the width, they reach both sides
    // and leave the top and bottom bands white.
    int darkestLeft = 255, darkestTop = 255;
    // Column 100 must meet ink. Row 200 must not: at full width the scale is at most 10.24, so the
    // points span about 307 pixels in height, roughly 358 to 666 around the middle.
    for (int y = 0; y < 1024; ++y)
        darkestLeft = std::min(darkestLeft, qGray(image.pixel(100, y)));
    for (int x = 0; x < 1024; ++x)
        darkestTop = std::min(darkestTop, qGray(image.pixel(x, 200)));
    EXPECT_LT(darkestLeft, 128);
    EXPECT_EQ(darkestTop, 255);
}

TEST(SignatureImage, NoStrokesGiveNoImage)
{
    // The empty byte array is the sign for no image; a blank white square is not produced.
    EXPECT_TRUE(renderSignaturePng({}, Qt::black).isEmpty());
}

TEST(SignatureImage, StampedImageIsABitmapWithTheStampInTheMiddle)
{
    const QByteArray png = renderSignaturePng(diagonal(), Qt::black);
    // An empty stamp takes the same path through decoding and encoding, so any pixel that differs
    // later comes from the text.
    const QByteArray plain = *stampedSignatureBmp(png, QString(), Qt::black, stampFont());
    const std::optional<QByteArray> stamped = stampedSignatureBmp(png,
        QStringLiteral("Signed 2024-05-31 14:03:07.250 \n\nnull null"), Qt::black, stampFont());
    ASSERT_TRUE(stamped);
    EXPECT_TRUE(stamped->startsWith("BM"));
    const QImage before = QImage::fromData(plain, "BMP");
    const QImage after = QImage::fromData(*stamped, "BMP");
    ASSERT_EQ(after.size(), QSize(1024, 1024));
    // The text block spans three lines about the centre: something changes near the centre
    // and nothing near the corners.
    int changedNearCentre = 0, changedNearCorner = 0;
    for (int y = 0; y < 1024; ++y) {
        for (int x = 0; x < 1024; ++x) {
            if (before.pixel(x, y) == after.pixel(x, y))
                continue;
            // The centre box covers x from 213 to 811 and y from 433 to 591; the other branch
            // covers a frame about 100 pixels wide along the edges. Changes between the two are
            // not counted.
            if (std::abs(x - 512) < 300 && std::abs(y - 512) < 80)
                ++changedNearCentre;
            else if (x < 100 || y < 100 || x > 924 || y > 924)
                ++changedNearCorner;
        }
    }
    EXPECT_GT(changedNearCentre, 100);
    EXPECT_EQ(changedNearCorner, 0);
}

TEST(SignatureImage, BytesThatAreNoImageGiveNoStamp)
{
    // Undecodable input is reported through an empty optional, not an exception.
    EXPECT_FALSE(stampedSignatureBmp("not a png", QStringLiteral("x"), Qt::black, stampFont()));
}

} // namespace
