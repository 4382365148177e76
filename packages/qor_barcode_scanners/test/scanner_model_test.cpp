/*
 * Checks which incoming codes SingleItemUidScannerModel takes, what ids it makes of them and when
 * it signals a change. The tests build a line with lineOf(), give it to the model through a
 * callback, mostly feed validateCodes() and compare uidList() in order. R1, the line's one real
 * code, therefore leads the expected lists until a test deletes it.
 */
#include <qor_barcode_scanners/scanner_model.h>

#include <qor_entities/json.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using qor_barcode_scanners::SingleItemUidScannerModel;

namespace {

QStringList codesOf(const QList<ItemUid> &uids)
{
    QStringList codes;
    for (const ItemUid &uid : uids)
        codes.append(uid.code());
    return codes;
}

// One internal unit ("Europall", the name's first letters) and one real code, "R1".
ItemContents lineOf(const char *itemRecord)
{
    const ItemContents line = ItemContents::createNew(Item::fromJson(Json::parse(itemRecord)),
        {.condition = ItemConditions::broken, .id = u"L1"_s, .quantity = 1});
    // The list already holds the internal id that createNew() made for a quantity of 1, so R1
    // comes second here, though it is the first id shown.
    QList<ItemUid> uids = line.uids();
    uids.append(ItemUid::fromCode(u"R1"_s, {.state = UidStates::confirmed}));
    return line.withChanges({.uids = uids});
}

const char *const kPlainItem = R"({"_id": "i", "name": "Europallet-A", "coreItem": "c"})";
// One range of bare numbers and one with a prefix, so that prefix and number both count: 150 fits
// the first, AB150 the second, and CD150 neither.
const char *const kRangedItem = R"({"_id": "i", "name": "Europallet-A", "coreItem": "c",
    "itemPreferences": [{"_id": "r", "idFrom": "100", "idTo": "200"},
                        {"_id": "r2", "idFrom": "AB100", "idTo": "AB200"}]})";

struct CodesCase
{
    // Becomes part of the test's name, so it must be unique in the list and hold only letters,
    // digits and underscores.
    const char *name;
    const char *item;
    QStringList codes;
    // The whole list expected afterwards, R1 included, not just the codes added.
    QStringList onScreen;
};

class ValidateCodes : public ::testing::TestWithParam<CodesCase>
{
};

TEST_P(ValidateCodes, KeepsTheCodesThatAreNewAndInRange)
{
    const ItemContents line = lineOf(GetParam().item);
    SingleItemUidScannerModel model([line] { return line; });
    model.validateCodes(GetParam().codes);
    EXPECT_EQ(codesOf(model.uidList()), GetParam().onScreen);
}

INSTANTIATE_TEST_SUITE_P(Lists, ValidateCodes,
    ::testing::Values(
        // Typed text split at ",": trimmed, empty pieces dropped, order kept.
        CodesCase {"typed", kPlainItem, QString(u" a, ,b ,c"_s).split(u','),
            {u"R1"_s, u"a"_s, u"b"_s, u"c"_s}},
        CodesCase {"twiceInOneList", kPlainItem, {u"a"_s, u" a"_s, u"a"_s}, {u"R1"_s, u"a"_s}},
        CodesCase {"alreadyShown", kPlainItem, {u"R1"_s}, {u"R1"_s}},
        // Internal ids are not shown, but they are ids of the line all the same.
        CodesCase {"internalId", kPlainItem, {u"Europall"_s, u"d"_s}, {u"R1"_s, u"d"_s}},
        CodesCase {"noRangesTakesAnything", kPlainItem, {u"999"_s, u"x y"_s},
            {u"R1"_s, u"999"_s, u"x y"_s}},
        CodesCase {"ranges", kRangedItem,
            {u"150"_s, u"250"_s, u"abc"_s, u"100"_s, u"AB150"_s, u"AB250"_s, u"CD150"_s},
            {u"R1"_s, u"150"_s, u"100"_s, u"AB150"_s}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SingleItemUidScannerModel, AcceptedCodesBecomeConfirmedIdsOfTheLine)
{
    const ItemContents line = lineOf(kPlainItem);
    SingleItemUidScannerModel model([line] { return line; });
    EXPECT_TRUE(model.mustScroll());
    model.validateCodes({u"N1"_s});

    // Kept as a copy, because it is passed to onDeleteCode() below, which changes the list it came
    // from.
    const ItemUid added = model.uidList().last();
    EXPECT_EQ(added.parentId(), u"L1"_s);
    EXPECT_EQ(added.condition(), ItemConditions::broken);
    EXPECT_EQ(added.state(), UidStates::confirmed);
    EXPECT_FALSE(added.isInternal());
    // The line as saved holds the ids on screen only: its internal unit is gone.
    EXPECT_EQ(codesOf(model.itemContents().uids()), (QStringList {u"R1"_s, u"N1"_s}));
    EXPECT_EQ(model.itemContents().id(), u"L1"_s);

    // A deleted id can be typed again.
    model.onDeleteCode(added);
    EXPECT_EQ(codesOf(model.uidList()), QStringList {u"R1"_s});
    model.validateCodes({u"N1"_s});
    EXPECT_EQ(codesOf(model.uidList()), (QStringList {u"R1"_s, u"N1"_s}));
}

TEST(SingleItemUidScannerModel, NotifiesOncePerListThatHoldsCodes)
{
    const ItemContents line = lineOf(kPlainItem);
    SingleItemUidScannerModel model([line] { return line; });
    int notified = 0;
    QObject::connect(&model, &SingleItemUidScannerModel::changed, [&notified] { ++notified; });

    model.validateCodes({});
    EXPECT_EQ(notified, 0);
    // Nothing here is new: R1 is listed already and the blank is dropped. One signal is still
    // expected, since the list passed in was not empty.
    model.validateCodes({u"R1"_s, u" "_s});
    EXPECT_EQ(notified, 1);
    model.validateCodes({u"a"_s, u"b"_s});
    EXPECT_EQ(notified, 2);

    // Disposed: the list still changes, nobody hears of it.
    model.dispose();
    model.validateCodes({u"c"_s});
    // The first id is R1, so a, b and c are left.
    model.onDeleteCode(model.uidList().first());
    EXPECT_EQ(notified, 2);
    EXPECT_EQ(codesOf(model.uidList()), (QStringList {u"a"_s, u"b"_s, u"c"_s}));
}

TEST(SingleItemUidScannerModel, APalletOfTwoThousandCodesAgainstRanges)
{
    const ItemContents line = lineOf(kRangedItem);
    SingleItemUidScannerModel model([line] { return line; });
    QStringList codes;
    QStringList expected {u"R1"_s};
    for (int i = 0; i < 2000; ++i) {
        codes.append(u"AB%1"_s.arg(100 + i));
        // The codes run from AB100 to AB2099, and the range includes its end, so the first 101 are
        // expected after R1. Numbers must be compared as numbers: as text, AB1000 would sort
        // between AB100 and AB200 and be let in.
        if (100 + i <= 200)
            expected.append(codes.last());
    }
    // Every code a second time, as the camera and the typist may both report it.
    model.validateCodes(codes + codes);
    EXPECT_EQ(codesOf(model.uidList()), expected);

    const ItemContents plain = lineOf(kPlainItem);
    SingleItemUidScannerModel open([plain] { return plain; });
    open.validateCodes(codes + codes);
    // Without ranges all 2000 different codes are taken, once each despite the doubled list, and
    // R1 makes 2001.
    EXPECT_EQ(open.uidList().size(), 2001);
}

TEST(ScannerModelInterface, ItemFromRangeIsThePlaceholderWhenNoItemHoldsTheCode)
{
    const ItemContents line = lineOf(kRangedItem);
    SingleItemUidScannerModel model([line] { return line; });
    // 120 lies within 100 to 200, so the line's own item comes back, known by its core item c. 201
    // is one past the end and gives the placeholder, whose core item has an empty id.
    EXPECT_EQ(model.getItemFromRange(u"120"_s).coreItem().id(), u"c"_s);
    EXPECT_TRUE(model.getItemFromRange(u"201"_s).coreItem().id().isEmpty());
}

} // namespace
