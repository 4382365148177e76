// The shipment's lines on the comparison page through the widgets, against the stand-in: each
// item block shows its own lines while the user corrects the server's shipment, whatever builds
// the content section again, and the content section's buttons do what they say.

#include "app_test_fixture.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <array>
#include <span>

using namespace Qt::StringLiterals;

namespace {

using namespace app_test;

// A group the user's own location receives; the server holds a shipment of its day with four
// lines, one per core item.
constexpr std::array<Row, 2> ownLocationRows {{
    {"SH-1", "Greenfield Naaldwijk", "Harbor Rotterdam", "inboundShipment", "created", "05-03-2024",
        "Euro pallet", "10", "whole", "balance"},
    {"SH-2", "Harbor Rotterdam", "Greenfield Delft", "outboundShipment", "created", "06-03-2024",
        "Euro pallet", "5", "whole", "balance"},
}};

const QStringList itemNames
    = {u"Euro pallet"_s, u"Vegetable crate"_s, u"Flower trolley"_s, u"Trolley shelf"_s};

nlohmann::ordered_json lineOf(const char *item, int quantity, const char *status = "WHOLE")
{
    return {{"item", {{"_id", item}}}, {"quantity", quantity}, {"status", status},
        {"balanceType", "BALANCE"}};
}

QString shownText(const QWidget *widget)
{
    return widget->property("text").toString();
}

QStringList shownTexts(const QWidget *within)
{
    QStringList texts;
    for (const QWidget *widget : within->findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(within))
            continue;
        if (const QString text = shownText(widget); !text.isEmpty())
            texts.append(text);
    }
    return texts;
}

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
    void openComparisonOf(const nlohmann::ordered_json &content);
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
    [[nodiscard]] nlohmann::ordered_json storedShipment() const
    {
        return service().getSignedIn("demo@orvane.test", "demo-password", _shipmentPath);
    }

    QTemporaryDir _files;
    std::string _shipmentPath;
};

void AppCorrectionContentsTest::openComparisonOf(const nlohmann::ordered_json &content)
{
    const QStringList seeded = service().seedShipments({{"count", 1}, {"dates", {"2024-03-05"}},
        {"types", {"inbound"}}, {"locations", {"loc-harbor-rotterdam"}},
        {"shipment",
            {{"number", "OWN-IN"},
                {"sender",
                    {{"company", "cmp-greenfield"}, {"location", "loc-greenfield-naaldwijk"}}},
                {"content", content}}}});
    ASSERT_EQ(seeded.size(), 1);
    _shipmentPath
        = "/locations/loc-harbor-rotterdam/shipments/" + seeded.constFirst().toStdString();

    startApp();
    ASSERT_FALSE(HasFatalFailure());
    signInToHome();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(_files.isValid());
    const QString workbook = _files.filePath(u"compared.xlsx"_s);
    ASSERT_TRUE(writeWorkbook(workbook, ownLocationRows));
    QWidget *card = cardOf(view(), workbook, true);
    ASSERT_NE(card, nullptr) << "no card for the file";
    tap(card);
    QWidget *settings = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (settings = shownOnTopPage(view(), "SettingsView")) != nullptr; },
        waitLimitMs));
    mapColumns(settings);
    ASSERT_FALSE(HasFatalFailure());
    QAbstractButton *map = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (map = actionButton(settings, u"map"_s)) != nullptr; }, waitLimitMs));
    click(map);
    QWidget *list = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (list = shownOnTopPage(view(), "IngestedDataListView")) != nullptr; },
        waitLimitMs));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return labelTexts(list).contains(u"Mapped transactions"_s); }, waitLimitMs));

    QAbstractButton *generate = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (generate = actionButton(list, u"generateTransactions"_s)) != nullptr; },
        waitLimitMs));
    click(generate);
    QAbstractItemView *rowsView = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QWidget *groups = visibleChild<QWidget>(list, "MappedTransactionListPage");
            rowsView
                = groups ? visibleChild<QAbstractItemView>(groups, "QAbstractItemView") : nullptr;
            return rowsView && rowsView->model() && rowsView->model()->rowCount() >= 2;
        },
        waitLimitMs));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return actionButton(list, u"mapFields"_s) != nullptr; }, waitLimitMs));
    const QRect first = rowsView->visualRect(rowsView->model()->index(0, 0));
    QTest::mouseClick(rowsView->viewport(), Qt::LeftButton, {}, first.center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return comparison() != nullptr; }, waitLimitMs));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return blocks().size() == qsizetype(content.size()); }, waitLimitMs))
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
    QWidget *page = comparison();
    ASSERT_NE(page, nullptr);
    const auto shipmentColumn = [page]() -> QWidget * {
        for (QWidget *column : page->findChildren<QWidget *>()) {
            if (!column->inherits("QorActionButtonsColumn") || !column->isVisible())
                continue;
            const auto *shipmentButton = visibleChild<QAbstractButton>(
                column, "QorActionButton", [](QAbstractButton *button) {
                    return button->text().startsWith(u"ShipmentActionButton"_s);
                });
            if (shipmentButton)
                return column;
        }
        return nullptr;
    };
    QWidget *column = nullptr;
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return (column = shipmentColumn()) != nullptr; }, waitLimitMs));
    QAbstractButton *action = nullptr;
    const auto offered = [&] { return (action = actionButton(column, label)) != nullptr; };
    if (!QTest::qWaitFor(offered, 1000)) {
        auto *unfold = visibleChild<QAbstractButton>(column, "RotatingIconButton");
        ASSERT_NE(unfold, nullptr);
        click(unfold);
    }
    ASSERT_TRUE(QTest::qWaitFor(offered, waitLimitMs)) << label.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return action->isEnabled(); }, waitLimitMs));
    click(action);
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

} // namespace
