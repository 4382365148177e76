// The shipment's lines on the comparison page through the widgets, against the stand-in: each
// item block shows its own lines while the user corrects the server's shipment, whatever builds
// the content section again, and the content section's buttons do what they say.

#include "app_test_fixture.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QDir>
#include <QGraphicsEffect>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <span>

using namespace Qt::StringLiterals;

namespace {

using namespace app_test;

const QStringList itemNames
    = {u"Euro pallet"_s, u"Vegetable crate"_s, u"Flower trolley"_s, u"Trolley shelf"_s};

// The translation keys the application shows, as its language gives them, compared without
// case, dots and underscores: "add_child_item_contents" and "AddChildItemContents" are one.
QString folded(const QString &text)
{
    QString result;
    for (const QChar c : text) {
        if (c.isLetterOrNumber())
            result.append(c.toLower());
    }
    return result;
}

// The visible buttons inside `within` whose tooltip is that key.
QList<QToolButton *> buttonsWithTip(const QWidget *within, const QString &key)
{
    QList<QToolButton *> found;
    for (QToolButton *button : within->findChildren<QToolButton *>()) {
        if (button->isVisible() && folded(button->toolTip()) == folded(key))
            found.append(button);
    }
    return found;
}

class AppCorrectionContentsTest : public AppTest
{
protected:
    // The shipment the server holds for the first group, its lines given; then the comparison
    // of that group, open.
    void openComparisonOf(
        const nlohmann::ordered_json &content, std::span<const Row> rows = ownLocationRows);
    [[nodiscard]] QWidget *comparison() const
    {
        return shownOnTopPage(view(), "TransactionDiffViewerPage");
    }
    // The item blocks shown, in their order.
    [[nodiscard]] QList<QWidget *> blocks() const;
    // Each shown block's item name, in their order: the first of the names it shows.
    [[nodiscard]] QStringList blockNames() const;
    [[nodiscard]] QWidget *itemBlock(const QString &itemName) const;
    void pressShipmentAction(const QString &label);
    [[nodiscard]] nlohmann::ordered_json storedShipment() const { return storedAt(_shipmentPath); }

    QTemporaryDir _files;
    std::string _shipmentPath;
};

void AppCorrectionContentsTest::openComparisonOf(
    const nlohmann::ordered_json &content, std::span<const Row> rows)
{
    _shipmentPath = tapFirstOwnGroup(content, _files, u"compared.xlsx"_s, rows);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(QTest::qWaitFor([&] { return comparison() != nullptr; }, waitLimitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !blocks().isEmpty(); }, waitLimitMs))
        << "the page shows " << shownTexts(comparison()).join(u" | "_s).toStdString();
}

QList<QWidget *> AppCorrectionContentsTest::blocks() const
{
    QList<QWidget *> result;
    QWidget *page = comparison();
    if (!page)
        return result;
    for (QWidget *block : page->findChildren<QWidget *>(u"itemContentDetail"_s)) {
        if (block->isVisible())
            result.append(block);
    }
    return result;
}

QStringList AppCorrectionContentsTest::blockNames() const
{
    QStringList names;
    for (const QWidget *block : blocks()) {
        const QStringList texts = shownTexts(block);
        const auto name = std::find_if(texts.cbegin(), texts.cend(),
            [](const QString &text) { return itemNames.contains(text); });
        names.append(name == texts.cend() ? QString() : *name);
    }
    return names;
}

QWidget *AppCorrectionContentsTest::itemBlock(const QString &itemName) const
{
    for (QWidget *block : blocks()) {
        if (shownTexts(block).contains(itemName))
            return block;
    }
    return nullptr;
}

void AppCorrectionContentsTest::pressShipmentAction(const QString &label)
{
    app_test::pressShipmentAction(comparison(), label);
}

// "+" on a line while correcting, then a tap on an optional field's chip, which builds the
// content section again: every block showed the pallets' lines and edited them, and the other
// items vanished from the page.
TEST_F(AppCorrectionContentsTest, AfterAddChildEveryBlockKeepsShowingItsOwnLines)
{
    openComparisonOf(nlohmann::ordered_json::array(
        {lineOf("itm-pallet-rotterdam", 12), lineOf("itm-crate-rotterdam", 30),
            lineOf("itm-trolley-rotterdam", 5), lineOf("itm-shelf-rotterdam", 9)}));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(QTest::qWaitFor([&] { return blocks().size() == 4; }, waitLimitMs));
    ASSERT_EQ(blockNames(), itemNames);
    pressShipmentAction(u"ShipmentActionButtonCorrect"_s);
    ASSERT_FALSE(HasFatalFailure());

    // The pallets' line differs from the import's and is open; its "+" takes children.
    QWidget *pallets = nullptr;
    QList<QToolButton *> addChild;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            pallets = itemBlock(u"Euro pallet"_s);
            addChild = pallets ? buttonsWithTip(pallets, u"add_child_item_contents"_s)
                               : QList<QToolButton *>();
            return addChild.size() == 1;
        },
        waitLimitMs))
        << "no add-child button on the pallets' line";
    click(addChild.constFirst());
    EXPECT_EQ(blockNames(), itemNames);

    QAbstractButton *chip = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return (chip = visibleChild<QAbstractButton>(comparison(), "QorSelectorButton"))
                != nullptr;
        },
        waitLimitMs))
        << "no optional field to choose while correcting";
    click(chip);
    // The section is built again; each block still names its own item, with its own count.
    ASSERT_TRUE(QTest::qWaitFor([&] { return blocks().size() == 4; }, waitLimitMs));
    EXPECT_EQ(blockNames(), itemNames);
    for (const auto &[name, count] : {std::pair {u"Vegetable crate"_s, u"30"_s},
             std::pair {u"Flower trolley"_s, u"5"_s}, std::pair {u"Trolley shelf"_s, u"9"_s}}) {
        SCOPED_TRACE(name.toStdString());
        QWidget *block = itemBlock(name);
        ASSERT_NE(block, nullptr);
        EXPECT_TRUE(shownTexts(block).contains(count))
            << shownTexts(block).join(u" | "_s).toStdString();
        EXPECT_FALSE(shownTexts(block).contains(u"Euro pallet"_s));
    }
}

// The rows a block shows for its lines, in their order.
QList<QWidget *> lineRows(const QWidget *block)
{
    QList<QWidget *> rows;
    for (QWidget *row : block->findChildren<QWidget *>(u"itemContentsRow"_s)) {
        if (row->isVisible())
            rows.append(row);
    }
    std::sort(rows.begin(), rows.end(), [block](const QWidget *a, const QWidget *b) {
        return a->mapTo(block, QPoint()).y() < b->mapTo(block, QPoint()).y();
    });
    return rows;
}

// Where `widget` lies in `block`'s coordinates.
QRect placeIn(const QWidget *block, const QWidget *widget)
{
    return QRect(widget->mapTo(block, QPoint()), widget->size());
}

// The first of `within`'s visible widgets that show `text`.
QWidget *showing(const QWidget *within, const QString &text)
{
    for (QWidget *widget : within->findChildren<QWidget *>()) {
        if (widget->isVisibleTo(within) && shownText(widget) == text)
            return widget;
    }
    return nullptr;
}

// A block of two lines of one item, the whole one changed against the import's 240: its
// earlier value, struck through, stood under it while correcting, where the line's buttons
// follow, but without them, on the comparison, it stood right above the other line's 8, in the
// place of that line's hidden label, and read as that line's earlier value.
TEST_F(AppCorrectionContentsTest, AnEarlierValueStandsWithItsOwnLineInBothModes)
{
    constexpr std::array<Row, 2> rows {{
        {"SH-1", "Greenfield Naaldwijk", "Harbor Rotterdam", "inboundShipment", "created",
            "05-03-2024", "Euro pallet", "240", "whole", "balance"},
        {"SH-2", "Harbor Rotterdam", "Greenfield Delft", "outboundShipment", "created",
            "06-03-2024", "Euro pallet", "5", "whole", "balance"},
    }};
    openComparisonOf(nlohmann::ordered_json::array({lineOf("itm-pallet-rotterdam", 200),
                         lineOf("itm-pallet-rotterdam", 8, "BROKEN")}),
        rows);
    ASSERT_FALSE(HasFatalFailure());

    for (const bool correcting : {false, true}) {
        SCOPED_TRACE(correcting ? "correcting" : "comparing");
        if (correcting) {
            pressShipmentAction(u"ShipmentActionButtonCorrect"_s);
            ASSERT_FALSE(HasFatalFailure());
        }
        QWidget *block = nullptr;
        QList<QWidget *> shown;
        QWidget *earlier = nullptr;
        // Both lines open: the changed one by itself.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                block = itemBlock(u"Euro pallet"_s);
                shown = block ? lineRows(block) : QList<QWidget *>();
                earlier = block
                    ? visibleChild<QWidget>(block, "QWidget",
                        [](QWidget *label) { return label->objectName() == u"previousValue"_s; })
                    : nullptr;
                return shown.size() == 2 && earlier
                    && (!correcting
                        || !buttonsWithTip(block, u"add_child_item_contents"_s).isEmpty());
            },
            waitLimitMs))
            << "the page shows " << shownTexts(comparison()).join(u" | "_s).toStdString();
        // A new hint climbs the tree one posted layout request a level, a turn of the event
        // loop each: the rows have their height once it has reached the top. Nothing of the
        // line is squeezed then, so nothing is drawn over its neighbours.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return std::all_of(shown.cbegin(), shown.cend(), [](const QWidget *row) {
                    return row->height() >= row->minimumSizeHint().height();
                }) && earlier->height() >= earlier->heightForWidth(earlier->width());
            },
            waitLimitMs))
            << "the rows are " << shown.at(0)->height() << " and " << shown.at(1)->height()
            << " high of " << shown.at(0)->minimumSizeHint().height() << " and "
            << shown.at(1)->minimumSizeHint().height();
        EXPECT_EQ(shownText(earlier), u"240"_s);
        const QWidget *value = showing(shown.at(0), u"200"_s);
        const QWidget *next = showing(shown.at(1), u"8"_s);
        ASSERT_NE(value, nullptr);
        ASSERT_NE(next, nullptr);
        const QRect label = placeIn(block, earlier);
        EXPECT_TRUE(placeIn(block, shown.at(0)).contains(label))
            << "the earlier value at y " << label.top() << ".." << label.bottom()
            << ", its line's row at " << placeIn(block, shown.at(0)).top() << ".."
            << placeIn(block, shown.at(0)).bottom();
        EXPECT_FALSE(placeIn(block, shown.at(1)).intersects(label));
        // It stands nearer its own line's value than the next line's.
        const int above = label.top() - placeIn(block, value).bottom();
        const int below = placeIn(block, next).top() - label.bottom();
        EXPECT_GT(below, above) << "the earlier value " << above << " under its line's value and "
                                << below << " above the next line's";
        QDir().mkpath(u"/tmp/shots-layout"_s);
        block->grab().save(u"/tmp/shots-layout/earlier-value-%1.png"_s.arg(
            correcting ? u"correcting"_s : u"comparing"_s));
    }
}

// The content section's add and scan buttons did nothing when pressed: neither is shown, while
// each line's own scan button still opens the unique-id screen. There, Return takes the typed
// code and clears the field (the next code was appended to it, "UID-0001UID-0002" taken as one
// id), and the no-camera notice above the field shows whole.
TEST_F(AppCorrectionContentsTest, TheContentOffersOnlyButtonsThatActAndTypedCodesStayApart)
{
    openComparisonOf(nlohmann::ordered_json::array({lineOf("itm-pallet-rotterdam", 12)}));
    ASSERT_FALSE(HasFatalFailure());
    pressShipmentAction(u"ShipmentActionButtonCorrect"_s);
    ASSERT_FALSE(HasFatalFailure());
    QList<QToolButton *> scan;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QWidget *pallets = itemBlock(u"Euro pallet"_s);
            scan = pallets ? buttonsWithTip(pallets, u"scan_edit_unique_ids"_s)
                           : QList<QToolButton *>();
            return scan.size() == 1;
        },
        waitLimitMs))
        << "no scan button on the pallets' line";
    for (const QString &label : {u"ItemContentsButtonScanUids"_s, u"ItemContentsButtonAddItem"_s})
        EXPECT_EQ(actionButton(comparison(), label), nullptr) << label.toStdString();

    click(scan.constFirst());
    QWidget *screen = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return (screen
                       = shownOnTopPage(view(), "qor_barcode_scanners::QorSingleItemUidsScanner"))
                != nullptr;
        },
        waitLimitMs))
        << "the line's scan button did not open the unique-id screen";
    QLineEdit *field = visibleChild<QLineEdit>(screen, "QLineEdit");
    ASSERT_NE(field, nullptr);
    for (const QString &code : {u"UID-0001"_s, u"UID-0002"_s}) {
        tap(field);
        QTest::keyClicks(field, code);
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_TRUE(field->text().isEmpty()) << field->text().toStdString();
    }
    QWidget *chips = visibleChild<QWidget>(screen, "UidsWrap");
    ASSERT_NE(chips, nullptr);

    // Every line of the notice stands whole inside the camera's part of the screen.
    QWidget *camera = visibleChild<QWidget>(screen, "barcode_scanner::BarcodeScanner");
    ASSERT_NE(camera, nullptr);
    QList<QLabel *> notice;
    for (QLabel *label : camera->findChildren<QLabel *>()) {
        if (label->isVisible())
            notice.append(label);
    }
    ASSERT_EQ(notice.size(), 3);
    for (QLabel *label : notice) {
        SCOPED_TRACE(label->text().toStdString());
        const int needed = label->hasHeightForWidth() ? label->heightForWidth(label->width())
                                                      : label->sizeHint().height();
        EXPECT_GE(label->height(), needed);
        EXPECT_TRUE(camera->rect().contains(QRect(label->mapTo(camera, QPoint()), label->size())));
    }
}

} // namespace
