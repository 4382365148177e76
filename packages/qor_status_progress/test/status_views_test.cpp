/*
 * Checks what reaches the screen: the pixels of a single StatusPainter, then the track that
 * QorTransactionStatus builds, with its labels, layout and colours. paintStop draws one stop into
 * an image; statusView builds a widget whose translator puts each key in angle brackets, so a
 * label that skipped translation shows. The widget tests need a QApplication.
 */
#include <qor_status_progress/deleted_path.h>
#include <qor_status_progress/disputed_path.h>
#include <qor_status_progress/qor_transaction_status.h>
#include <qor_status_progress/status_painter.h>
#include <qor_status_progress/status_track_view.h>
#include <qor_status_progress/three_stops_path.h>
#include <qor_status_progress/two_stops_path.h>

#include <qor_themes/app_theme.h>

#include <qor_test_support/printers.h>

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QImage>
#include <QLayout>
#include <QPainter>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QColor red = QColor::fromRgba(0xFFFF0000);
const QColor green = QColor::fromRgba(0xFF00FF00);
const QColor blue = QColor::fromRgba(0xFF0000FF);

QImage paintStop(const StatusPainter &stop, QSize size = {100, 16})
{
    QImage image(size, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels; after this fill, alpha 0 proves that the stop painted
    // nothing there.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    stop.paint(painter, QSizeF(size));
    return image;
}

std::unique_ptr<QorTransactionStatus> statusView(const QString &status, const QString &typeKey)
{
    TextStyle style;
    style.font.setPixelSize(12);
    style.color = Qt::black;
    // A QString result: a string builder would outlive the temporaries it refers to.
    auto translator = [](const QString &key) -> QString { return u"<"_s + key + u">"_s; };
    // No parent is given, so the unique_ptr is the sole owner. The track is deleted with the view,
    // and pointers from track() hold only while the view lives.
    return std::make_unique<QorTransactionStatus>(
        status, style, translator, statusColorMap(), typeKey);
}

} // namespace

TEST(StatusPainter, DrawsHalfLinesAndTheDotAtTheCentre)
{
    // The values are isLast, isFirst, then the next, dot and previous colours; three distinct
    // colours show which one lands where.
    const QImage inner = paintStop({false, false, green, red, blue});
    EXPECT_EQ(inner.pixelColor(5, 8), blue); // left half: previous
    EXPECT_EQ(inner.pixelColor(95, 8), green); // right half: next
    EXPECT_EQ(inner.pixelColor(50, 8), red); // the dot covers the line
    EXPECT_EQ(inner.pixelColor(5, 5).alpha(), 0); // the line is 2 high around the middle

    const QImage first = paintStop({false, true, green, red, blue});
    EXPECT_EQ(first.pixelColor(5, 8).alpha(), 0);
    EXPECT_EQ(first.pixelColor(95, 8), green);

    const QImage last = paintStop({true, false, green, red, blue});
    EXPECT_EQ(last.pixelColor(5, 8), blue);
    EXPECT_EQ(last.pixelColor(95, 8).alpha(), 0);
}

TEST(QorTransactionStatus, ShowsOneTrackOfTheChosenKindWithTranslatedLabels)
{
    {
        auto view = statusView(u"inTransit"_s, u"status.shipment_"_s);
        // qobject_cast gives null for another class, so the ASSERT stops the test before the
        // pointer is used.
        auto *track = qobject_cast<ThreeStopsPath *>(view->track());
        ASSERT_NE(track, nullptr);
        EXPECT_TRUE(track->isInTransit);
        EXPECT_FALSE(track->isCreated);
        EXPECT_EQ(track->labels(),
            (QStringList {u"<status.shipment_transaction_new>"_s,
                u"<status.shipment_transaction_in_transit>"_s,
                u"<status.shipment_transaction_complete>"_s}));
        // Exactly one, so no second track was built beside the chosen one.
        EXPECT_EQ(view->findChildren<StatusTrackView *>().size(), 1);
        EXPECT_FALSE(track->background().isValid());
    }
    {
        auto view = statusView(u"rejected"_s, u"status.shipment_"_s);
        auto *track = qobject_cast<DeletedPath *>(view->track());
        ASSERT_NE(track, nullptr);
        EXPECT_EQ(track->labels(), QStringList {u"<rejected>"_s});
    }
    {
        auto view = statusView(u"disputed"_s, u"status."_s);
        ASSERT_NE(qobject_cast<DisputedPath *>(view->track()), nullptr);
    }
    {
        auto view = statusView(u"accepted"_s, u"status.request_"_s);
        auto *track = qobject_cast<TwoStopsPath *>(view->track());
        ASSERT_NE(track, nullptr);
        EXPECT_TRUE(track->isReached);
        // The theme is looked up from the track itself, as background() does, so both sides see
        // the same scheme.
        const ColorScheme &scheme = currentTheme(track).colorScheme;
        EXPECT_EQ(track->background(),
            scheme.surfaceTint.isValid() ? scheme.surfaceTint : scheme.primary);
    }
}

TEST(QorTransactionStatus, PaintsEachStopAtTheCentreOfItsShareOfTheWidth)
{
    auto view = statusView(u"created"_s, u"status.shipment_"_s);
    view->resize(300, 80);
    // setFixedHeight applies at once, so this holds although the view is never shown.
    EXPECT_EQ(view->track()->height(), StatusTrackView::trackHeight);
    // grab() lays out the hidden view before rendering it, so the track has its full width here.
    const QImage image = view->grab().toImage();
    const ColorMap &map = statusColorMap();
    // Stops sit in the middle of the upper half, one per 100 wide cell.
    EXPECT_EQ(image.pixelColor(50, 20), map.createdColor);
    EXPECT_EQ(image.pixelColor(150, 20), map.inactiveColor);
    EXPECT_EQ(image.pixelColor(250, 20), map.inactiveColor);
    // Pixel 100 is the first of the second cell, so this reads that stop's previousColor.
    EXPECT_EQ(image.pixelColor(100, 20), map.inactiveColor); // the line between stop 1 and 2
}

TEST(QorTransactionStatus, EachLabelStaysInsideItsShareOfTheWidth)
{
    TextStyle style;
    style.font.setPixelSize(12);
    // Labels as an untranslated key reads (one long word) and as words.
    auto translator = [](const QString &key) -> QString {
        return key.endsWith(u"transit"_s) ? u"Shipment in transit"_s
                                          : u"StatusShipmentTransactionComplete"_s;
    };
    QorTransactionStatus view(
        u"created"_s, style, translator, statusColorMap(), u"status.shipment_"_s);
    view.resize(300, 80);
    // Showing the view and activating its layout give the track its width at once. labelLines
    // divides that width, so an unsized track would be wrapped for the wrong share.
    view.show();
    view.layout()->activate();
    StatusTrackView *track = view.track();
    // 300 over three stops gives the limit of 100 used in the loop.
    ASSERT_EQ(track->width(), 300);
    ASSERT_EQ(track->labels().size(), 3);
    const QFontMetricsF metrics(style.font);
    for (qsizetype i = 0; i < track->labels().size(); ++i) {
        const QStringList lines = track->labelLines(i);
        ASSERT_FALSE(lines.isEmpty());
        for (const QString &line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line), 100.0)
                << "label " << i << " runs into its neighbour: " << line.toStdString();
    }
    // A single long word offers no place to break, so it is cut and ends in the ellipsis.
    EXPECT_TRUE(track->labelLines(0).constLast().endsWith(u'…'));
    // Lines are trimmed where they break, so joining them with one space restores the text if no
    // word was lost.
    EXPECT_EQ(track->labelLines(1).join(u' '), u"Shipment in transit"_s)
        << "words wrap whole and stay";
}
