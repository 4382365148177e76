/*
 * Checks the palette, the choice of a track and its colours without creating a widget. The first
 * table feeds a status and type key to chooseStatusTrack and compares kind, label keys and flags.
 * The second takes the choice on to the matching colour function and compares the outcome.
 * readTrack and words bring both sides to a list of strings, so a failure prints as readable
 * words.
 */
#include <qor_status_progress/color_map.h>
#include <qor_status_progress/status_tracks.h>

#include <qor_test_support/param_names.h>
#include <qor_test_support/printers.h>

#include <gtest/gtest.h>

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// Names the map's colours so a failing row reads like the table it was written from.
QString colorName(const QColor &color)
{
    // The first match wins, so the names are reliable only while the five colours differ.
    const ColorMap &map = statusColorMap();
    if (color == map.inTransitColor)
        return u"blue"_s;
    if (color == map.inactiveColor)
        return u"grey"_s;
    if (color == map.alertColor)
        return u"red"_s;
    if (color == map.createdColor)
        return u"orange"_s;
    if (color == map.completedColor)
        return u"green"_s;
    // A colour outside the map shows as hex digits and matches no word in the tables.
    return color.name(QColor::HexArgb);
}

// Reads a track left to right: stop, line, stop, ... and then the labels. A line is only one
// colour when the right half of one stop and the left half of the next agree.
QStringList readTrack(const StatusTrackColors &track)
{
    // A created shipment gives nine words: five for stops and lines, the word "labels", then three
    // label colours. The halves left of the first stop and right of the last are not read, because
    // the painter skips them.
    QStringList parts;
    const auto &stops = track.stops;
    for (qsizetype i = 0; i < stops.size(); ++i) {
        // EXPECT rather than ASSERT: gtest's fatal assertions need a function that returns void.
        EXPECT_EQ(stops[i].isFirst, i == 0);
        EXPECT_EQ(stops[i].isLast, i == stops.size() - 1);
        if (i > 0) {
            const QString right = colorName(stops[i - 1].nextColor);
            const QString left = colorName(stops[i].previousColor);
            // Halves that disagree become one word such as "grey|green", which no row contains, so
            // the comparison fails and shows both.
            parts.append(right == left ? right : right + u'|' + left);
        }
        parts.append(colorName(stops[i].dotColor));
    }
    parts.append(u"labels"_s);
    for (const QColor &color : track.labelColors)
        parts.append(colorName(color));
    return parts;
}

QStringList words(const char *text)
{
    // Splits at single spaces, so a doubled space adds an empty word and an empty text gives a
    // list of one empty string.
    return QString::fromLatin1(text).split(u' ');
}

} // namespace

TEST(StatusColorMap, HoldsTheFiveColoursInOrder)
{
    // Comparing the whole map fixes the position of each colour too: the fields are filled by
    // position, so two swapped colours would still compile.
    EXPECT_EQ(statusColorMap(),
        (ColorMap {QColor::fromRgba(0xFF3880FF), QColor::fromRgba(0xFFDCDCDC),
            QColor::fromRgba(0xFFE65050), QColor::fromRgba(0xFFF2A635),
            QColor::fromRgba(0xFF4CAF50)}));
}

// One row: the input, then the expected kind, the label keys separated by spaces, and the flags.
struct ChoiceCase
{
    const char *status;
    const char *typeKey;
    StatusTrackKind kind;
    const char *labelKeys;
    const char *flags; // the flags that hold, by name
};

class StatusTrackChoiceTable : public ::testing::TestWithParam<ChoiceCase>
{
};

TEST_P(StatusTrackChoiceTable, PicksTrackLabelsAndFlags)
{
    const ChoiceCase &c = GetParam();
    const StatusTrackChoice choice
        = chooseStatusTrack(QString::fromLatin1(c.status), QString::fromLatin1(c.typeKey));
    EXPECT_EQ(choice.kind, c.kind);
    EXPECT_EQ(choice.labelKeys, words(c.labelKeys));
    // Collecting every true flag also catches an extra one: created and reached together would
    // read "created reached" and fail.
    QStringList flags;
    if (choice.isCreated)
        flags << u"created"_s;
    if (choice.isInTransit)
        flags << u"inTransit"_s;
    if (choice.isCompleted)
        flags << u"completed"_s;
    if (choice.isReached)
        flags << u"reached"_s;
    // Joined, not compared through words(): a row without flags is an empty text on both sides,
    // whereas words() would expect a list holding one empty string.
    EXPECT_EQ(flags.join(u' '), QString::fromLatin1(c.flags));
}

// The rows cover each branch and the order of the branches. The last stop depends on the key:
// "completed" sets no flag for a request, whose track ends in accepted, and "accepted" sets none
// for a plain key, whose track ends in completed.
INSTANTIATE_TEST_SUITE_P(Statuses, StatusTrackChoiceTable,
    ::testing::Values(
        ChoiceCase {"deleted", "status.shipment_", StatusTrackKind::deleted, "deleted", ""},
        // The rejected track reads the bare word, whatever the prefix.
        ChoiceCase {"rejected", "status.shipment_", StatusTrackKind::deleted, "rejected", ""},
        ChoiceCase {"disputed", "status.shipment_", StatusTrackKind::disputed,
            "status.shipment_disputed status.shipment_transaction_complete", ""},
        ChoiceCase {"dispute_rejected", "status.", StatusTrackKind::disputed,
            "status.dispute_rejected status.transaction_complete", ""},
        ChoiceCase {"created", "status.shipment_", StatusTrackKind::threeStops,
            "status.shipment_transaction_new status.shipment_transaction_in_transit "
            "status.shipment_transaction_complete",
            "created"},
        ChoiceCase {"inTransit", "status.shipment_", StatusTrackKind::threeStops,
            "status.shipment_transaction_new status.shipment_transaction_in_transit "
            "status.shipment_transaction_complete",
            "inTransit"},
        ChoiceCase {"completed", "status.shipment_", StatusTrackKind::threeStops,
            "status.shipment_transaction_new status.shipment_transaction_in_transit "
            "status.shipment_transaction_complete",
            "completed"},
        // A shipment never reaches "accepted": nothing is coloured.
        ChoiceCase {"accepted", "status.shipment_", StatusTrackKind::threeStops,
            "status.shipment_transaction_new status.shipment_transaction_in_transit "
            "status.shipment_transaction_complete",
            ""},
        // Exact words only: another letter case colours nothing.
        ChoiceCase {"Created", "status.shipment_", StatusTrackKind::threeStops,
            "status.shipment_transaction_new status.shipment_transaction_in_transit "
            "status.shipment_transaction_complete",
            ""},
        ChoiceCase {"DELETED", "status.", StatusTrackKind::twoStops,
            "status.transaction_new status.transaction_complete", ""},
        // "shipment" wins over "request".
        ChoiceCase {"inTransit", "status.shipment_request_", StatusTrackKind::threeStops,
            "status.shipment_request_transaction_new "
            "status.shipment_request_transaction_in_transit "
            "status.shipment_request_transaction_complete",
            "inTransit"},
        ChoiceCase {"accepted", "status.request_", StatusTrackKind::twoStops,
            "status.request_transaction_new status.request_transaction_accepted", "reached"},
        ChoiceCase {"completed", "status.request_", StatusTrackKind::twoStops,
            "status.request_transaction_new status.request_transaction_accepted", ""},
        ChoiceCase {"created", "status.", StatusTrackKind::twoStops,
            "status.transaction_new status.transaction_complete", "created"},
        ChoiceCase {"completed", "status.", StatusTrackKind::twoStops,
            "status.transaction_new status.transaction_complete", "reached"},
        ChoiceCase {"accepted", "status.", StatusTrackKind::twoStops,
            "status.transaction_new status.transaction_complete", ""}),
    [](const auto &info) {
        // Names must be unique within the suite. "created" appears with two type keys, so the
        // status alone would clash.
        return qor_test::testName(std::string(info.param.status) + "_" + info.param.typeKey);
    });

// One row: the input, then the expected colours in the order readTrack gives them.
struct ColorsCase
{
    const char *status;
    const char *typeKey;
    const char *track; // stop line stop ... "labels" label colours
};

class StatusTrackColorsTable : public ::testing::TestWithParam<ColorsCase>
{
};

TEST_P(StatusTrackColorsTable, ColoursReachedStops)
{
    const ColorsCase &c = GetParam();
    // The flags come from chooseStatusTrack, not from the row, so the test covers both steps
    // joined as in the widgets.
    const StatusTrackChoice choice
        = chooseStatusTrack(QString::fromLatin1(c.status), QString::fromLatin1(c.typeKey));
    const ColorMap &map = statusColorMap();
    StatusTrackColors colors;
    // Repeats the pairing of kind and colour function that the track classes make, so a new kind
    // needs a case here too.
    switch (choice.kind) {
    case StatusTrackKind::deleted:
        colors = deletedTrackColors(map);
        break;
    case StatusTrackKind::disputed:
        colors = disputedTrackColors(map);
        break;
    case StatusTrackKind::threeStops:
        colors
            = threeStopsTrackColors(map, choice.isCreated, choice.isInTransit, choice.isCompleted);
        break;
    case StatusTrackKind::twoStops:
        colors = twoStopsTrackColors(map, choice.isCreated, choice.isReached);
        break;
    }
    EXPECT_EQ(readTrack(colors), words(c.track));
}

// Five words before "labels" mean three stops, three mean two, and one is the lone alert stop. In
// the inTransit row the colour runs up to the second stop and the line after it is grey. "drafted"
// and "active" match no tested status, so everything stays grey.
INSTANTIATE_TEST_SUITE_P(Statuses, StatusTrackColorsTable,
    ::testing::Values(ColorsCase {"created", "status.shipment_",
                          "orange grey grey grey grey labels orange grey grey"},
        ColorsCase {
            "inTransit", "status.shipment_", "blue blue blue grey grey labels grey blue grey"},
        ColorsCase {"completed", "status.shipment_",
            "green green green green green labels grey grey green"},
        ColorsCase {
            "drafted", "status.shipment_", "grey grey grey grey grey labels grey grey grey"},
        ColorsCase {"created", "status.", "orange grey grey labels orange grey"},
        ColorsCase {"completed", "status.", "green green green labels grey green"},
        ColorsCase {"accepted", "status.request_", "green green green labels grey green"},
        ColorsCase {"active", "status.", "grey grey grey labels grey grey"},
        ColorsCase {"deleted", "status.shipment_", "red labels red"},
        ColorsCase {"rejected", "status.request_", "red labels red"},
        ColorsCase {"disputed", "status.shipment_", "red grey grey labels red grey"}),
    [](const auto &info) {
        return qor_test::testName(std::string(info.param.status) + "_" + info.param.typeKey);
    });
