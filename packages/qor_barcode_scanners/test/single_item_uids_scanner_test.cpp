#include <qor_barcode_scanners/row_with_action_buttons.h>
#include <qor_barcode_scanners/scanner_model.h>
#include <qor_barcode_scanners/single_item_uids_scanner.h>
#include <qor_barcode_scanners/unique_ids_input.h>
#include <qor_barcode_scanners/unique_ids_row.h>

#include <barcode_scanner/barcode_scanner.h>
#include <barcode_scanner/scanner_controller.h>
#include <qor_buttons/action_button.h>
#include <qor_core_support/detach.h>
#include <qor_elements/uids_wrap.h>
#include <qor_entities/json.h>
#include <qor_shared_preferences/qor_shared_preferences.h>
#include <qor_test_support/printers.h>
#include <qor_test_support/temp_dir.h>
#include <view_framework/navigator.h>

#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using namespace qor_barcode_scanners;

namespace {

constexpr int kWaitMs = 5000;

QStringList uidCodesOf(const QList<ItemUid> &uids)
{
    QStringList codes;
    for (const ItemUid &uid : uids)
        codes.append(uid.code());
    return codes;
}

class UidsScannerScreenTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        QorSharedPreferences::setStorageDirectory(tempPath());
        const ItemContents line = ItemContents::createNew(
            Item::fromJson(Json::parse(R"({"_id": "i", "name": "Crate", "coreItem": "c"})")),
            {.id = u"L1"_s, .quantity = 2});
        RouteTable routes;
        routes.routes[u"home"_s] = [](const QVariant &) { return std::make_unique<QWidget>(); };
        _navigator = std::make_unique<Navigator>(std::move(routes));
        _navigator->resize(500, 800);
        _navigator->pushNamed(u"home"_s);
        auto screen = std::make_unique<QorSingleItemUidsScanner>(
            [this](const QList<ItemUid> &uids) { _saved.append(uids); }, line);
        _screen = screen.get();
        _navigator->push(std::move(screen), [this](const QVariant &result) { _result = result; });
        _navigator->show();
    }

    std::unique_ptr<Navigator> _navigator;
    QPointer<QorSingleItemUidsScanner> _screen;
    QList<QList<ItemUid>> _saved;
    QVariant _result;
};

TEST_F(UidsScannerScreenTest, TypedCodesBecomeChipsAndSaveHandsThemBackAndPops)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(_navigator.get()));
    EXPECT_FALSE(_screen->scanner()->hasCamera());
    EXPECT_TRUE(_screen->scanner()->noCameraLabel()->isVisible());
    // The line's two internal units are not shown.
    EXPECT_TRUE(_screen->uidsRow()->wrap()->uids().isEmpty());

    QLineEdit *edit = _screen->inputField()->lineEdit();
    QTest::keyClicks(edit, u"A1, A2 ,,A1"_s);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(edit->text().isEmpty());
    EXPECT_EQ(uidCodesOf(_screen->uidsRow()->wrap()->uids()), (QStringList {u"A1"_s, u"A2"_s}));

    edit->setText(u"A3"_s);
    QTest::mouseClick(_screen->inputField()->submitButton(), Qt::LeftButton);
    EXPECT_TRUE(edit->text().isEmpty());
    EXPECT_EQ(
        uidCodesOf(_screen->uidsRow()->wrap()->uids()), (QStringList {u"A1"_s, u"A2"_s, u"A3"_s}));

    // A chip's delete mark removes its id.
    UidsWrap *wrap = _screen->uidsRow()->wrap();
    const QRect mark = wrap->deleteMarkRect(1);
    ASSERT_FALSE(mark.isEmpty());
    QTest::mouseClick(wrap->viewport(), Qt::LeftButton, {}, wrap->toViewport(mark.center()));
    EXPECT_EQ(uidCodesOf(wrap->uids()), (QStringList {u"A1"_s, u"A3"_s}));

    QTest::mouseClick(_screen->actionRow()->button(), Qt::LeftButton);
    ASSERT_EQ(_saved.size(), 1);
    EXPECT_EQ(uidCodesOf(_saved.first()), (QStringList {u"A1"_s, u"A3"_s}));
    ASSERT_TRUE(QTest::qWaitFor([this] { return _navigator->pageCount() == 1; }, kWaitMs));
    EXPECT_EQ(_result, QVariant(u"pop"_s));
    ASSERT_TRUE(QTest::qWaitFor([this] { return _screen.isNull(); }, kWaitMs));
}

// Return took the code but left it in the field, so the next code typed was appended to it and
// "UID-0001UID-0002" became one id.
TEST_F(UidsScannerScreenTest, ReturnClearsTheFieldSoEachTypedCodeStaysItsOwnId)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(_navigator.get()));
    QLineEdit *edit = _screen->inputField()->lineEdit();
    for (const QString &code : {u"UID-0001"_s, u"UID-0002"_s}) {
        QTest::keyClicks(edit, code);
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_TRUE(edit->text().isEmpty());
    }
    EXPECT_EQ(uidCodesOf(_screen->uidsRow()->wrap()->uids()),
        (QStringList {u"UID-0001"_s, u"UID-0002"_s}));
}

// On the full-screen page, which places its body at the body's hints, the no-camera notice
// stood cut at its top and bottom: every line of it is shown whole, inside the camera's part.
TEST_F(UidsScannerScreenTest, TheNoCameraNoticeShowsWholeOnAPageSizedToItsHints)
{
    QWidget page;
    auto *column = new QVBoxLayout(&page);
    auto *screen = new QorSingleItemUidsScanner(
        {}, ItemContents::createNew(Item::placeholder(), {.id = u"L2"_s, .quantity = 1}));
    column->addWidget(screen, 1, Qt::AlignCenter);
    page.resize(1280, 744);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    barcode_scanner::BarcodeScanner *scanner = screen->scanner();
    QLabel *title = scanner->noCameraLabel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return title->isVisible(); }, kWaitMs));
    QWidget *panel = title->parentWidget();
    for (QLabel *label : panel->findChildren<QLabel *>()) {
        SCOPED_TRACE(label->text().toStdString());
        const int needed = label->hasHeightForWidth() ? label->heightForWidth(label->width())
                                                      : label->sizeHint().height();
        EXPECT_GE(label->height(), needed);
        EXPECT_TRUE(
            scanner->rect().contains(QRect(label->mapTo(scanner, QPoint()), label->size())));
    }
}

// What the camera reports goes through the controller: stored among the scanner's codes, then
// validated like typed codes.
TEST_F(UidsScannerScreenTest, ScannedBatchesAreStoredAndValidated)
{
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return _screen->scannerController()->isLoaded(); }, kWaitMs));
    detach(_screen->scannerController()->updateCodesList({u"S,1"_s, u"S2"_s, u" "_s}));
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return _screen->uidsRow()->wrap()->uids().size() == 2; }, kWaitMs));
    EXPECT_EQ(uidCodesOf(_screen->model()->uidList()), (QStringList {u"S,1"_s, u"S2"_s}));
    EXPECT_EQ(QorSharedPreferences().getScannerData(), (QStringList {u"S,1"_s, u"S2"_s, u" "_s}));
}

// Where a chip is on screen now.
QRect shownRect(const UidsWrap *wrap, qsizetype index)
{
    return QRect(wrap->toViewport(wrap->chipRect(index).topLeft()), wrap->chipRect(index).size());
}

// With the pointer resting on the chips, what is under it keeps still as ids come and go: the
// list scrolled to its end at every change, so a chip's delete mark moved away under the
// pointer and the next click took another id (or, on the screen below, another choice). Away
// from the list, a new id still brings the end into view.
TEST_F(UidsScannerScreenTest, TheChipUnderThePointerKeepsStillAsIdsComeAndGo)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(_navigator.get()));
    QStringList codes;
    for (int i = 0; i < 300; ++i)
        codes.append(u"UID-%1"_s.arg(i, 4, 10, QChar(u'0')));
    QLineEdit *edit = _screen->inputField()->lineEdit();
    edit->setText(codes.join(u','));
    QTest::keyClick(edit, Qt::Key_Return);
    UidsWrap *wrap = _screen->uidsRow()->wrap();
    QScrollBar *bar = wrap->verticalScrollBar();
    ASSERT_EQ(wrap->uids().size(), 300);
    ASSERT_TRUE(QTest::qWaitFor([bar] { return bar->maximum() > 0; }, kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([bar] { return bar->value() == bar->maximum(); }, kWaitMs))
        << "away from the list, the newest ids come into view";

    // The user scrolls up to an id and rests the pointer on it.
    bar->setValue(bar->maximum() / 2);
    const QPoint rest = wrap->viewport()->rect().center();
    const qsizetype pointed = wrap->chipAt(rest + QPoint(0, bar->value()));
    ASSERT_GE(pointed, 1) << "the pointer rests on a chip";
    QTest::mouseMove(wrap->viewport(), wrap->toViewport(wrap->chipRect(pointed).center()));
    const QString pointedCode = wrap->uids().at(pointed).code();
    const QRect pointedAt = shownRect(wrap, pointed);
    const QRect beforeAt = shownRect(wrap, pointed - 1);
    const auto moves = [&](const std::function<QRect()> &where, const QRect &was) {
        return QTest::qWaitFor([&] { return where() != was; }, UniqueIdsRow::scrollDurationMs * 2);
    };

    // A code typed meanwhile: the list grows at its end, and the chip stays.
    edit->setText(u"UID-NEW"_s);
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_EQ(wrap->uids().size(), 301);
    EXPECT_FALSE(moves([&] { return shownRect(wrap, pointed); }, pointedAt))
        << "the chip under the pointer moved as an id was added";
    EXPECT_EQ(wrap->uids().at(pointed).code(), pointedCode);

    // Its delete mark clicked: the chip before it stays, and the next takes its place.
    const QRect mark = wrap->deleteMarkRect(pointed);
    QTest::mouseClick(wrap->viewport(), Qt::LeftButton, {}, wrap->toViewport(mark.center()));
    ASSERT_EQ(wrap->uids().size(), 300);
    EXPECT_NE(wrap->uids().at(pointed).code(), pointedCode);
    EXPECT_FALSE(moves([&] { return shownRect(wrap, pointed - 1); }, beforeAt))
        << "the chips moved under the pointer as an id was deleted";
}

TEST(UniqueIdsRow, ScrollsToTheNewestIdsWhenTold)
{
    QList<ItemUid> uids;
    for (int i = 0; i < 300; ++i)
        uids.append(ItemUid::fromCode(u"CODE-%1"_s.arg(i)));
    const ItemContents line
        = ItemContents::createNew(Item::placeholder(), {.id = u"L"_s}).withChanges({.uids = uids});
    UniqueIdsRow row(line, true, {});
    row.resize(400, 200);
    row.show();
    QScrollBar *bar = row.wrap()->verticalScrollBar();
    ASSERT_TRUE(QTest::qWaitFor([bar] { return bar->maximum() > 0; }, kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([bar] { return bar->value() == bar->maximum(); }, kWaitMs));

    bar->setValue(0);
    row.setItemContents(line, false);
    QTest::qWait(UniqueIdsRow::scrollDurationMs * 2);
    EXPECT_EQ(bar->value(), 0);
}

} // namespace
