/*
 * Exercises a scrolling wrap of id chips: which actions its callbacks give the chips, where the
 * chips lie, how they are painted, and what a drag carries. Chip rectangles are in content
 * coordinates and go through toViewport() before a click or a pixel lookup, since scrolling shifts
 * one against the other. Chip widths depend on the font, so positions are compared with each other
 * and with the viewport rather than with fixed numbers.
 */
#include <qor_elements/uid_chip.h>
#include <qor_elements/uids_wrap.h>
#include <qor_test_support/printers.h>
#include <qor_themes/app_theme.h>
#include <qor_themes/material_icons.h>

#include <gtest/gtest.h>

#include <QDrag>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Codes depend only on the index: 0 gives UID-0, 6 gives UID-6XXXXXX and 7 is back to no padding
// with UID-7. Two calls therefore repeat the same codes, though with separate ItemUid objects.
QList<ItemUid> makeUids(int count, UidStates state = UidStates::confirmed)
{
    QList<ItemUid> uids;
    uids.reserve(count);
    for (int i = 0; i < count; ++i) {
        // Codes of several lengths, so runs hold different numbers of chips.
        const QString code = u"UID-"_s + QString::number(i) + QString(i % 7, u'X');
        uids.append(ItemUid::fromCode(code, {.state = state}));
    }
    return uids;
}

// The application fonts are loaded before each test, because the chips are measured by their text
// and a later font change would move them.
class WrapTest : public ::testing::Test
{
protected:
    void SetUp() override { loadApplicationFonts(); }

    // A failed assertion here returns from this helper only; the calling test carries on with the
    // failure recorded.
    static void show(UidsWrap &wrap, int width, int height = 300)
    {
        wrap.resize(width, height);
        wrap.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&wrap));
    }
    static void clickAt(UidsWrap &wrap, const QPoint &contentPoint)
    {
        QTest::mouseClick(wrap.viewport(), Qt::LeftButton, {}, wrap.toViewport(contentPoint));
    }
};

// deletesFromMark also says whether a delete mark is expected at all. selectsFromChip counts the
// selections for one click, and the test clicks two chips.
struct CallbackCase
{
    const char *name;
    bool withDelete;
    bool withSelect;
    int deletesFromMark;
    int selectsFromChip;
};

class WrapCallbacks : public WrapTest, public ::testing::WithParamInterface<CallbackCase>
{
};

TEST_P(WrapCallbacks, OnlyALoneCallbackGivesTheChipsAnAction)
{
    const CallbackCase &c = GetParam();
    std::vector<QString> deleted;
    std::vector<QString> selected;
    // A callback that the case does not ask for stays empty, which is how the wrap learns that the
    // action is not offered.
    UidsWrap::UidCallback onDelete;
    UidsWrap::UidCallback onSelect;
    if (c.withDelete)
        onDelete = [&deleted](const ItemUid &uid) { deleted.push_back(uid.code()); };
    if (c.withSelect)
        onSelect = [&selected](const ItemUid &uid) { selected.push_back(uid.code()); };
    const QList<ItemUid> uids = makeUids(6);
    UidsWrap wrap(
        uids, [](const ItemUid &) { return false; }, UidChipSizes::medium, onDelete, onSelect);
    show(wrap, 400);

    const QRect mark = wrap.deleteMarkRect(2);
    EXPECT_EQ(!mark.isEmpty(), c.deletesFromMark > 0);
    const QRect chip = wrap.chipRect(2);
    // On the mark where there is one, else where it would be: the chip's right end.
    clickAt(wrap, mark.isEmpty() ? QPoint(chip.right() - 12, chip.center().y()) : mark.center());
    // On the text, away from any mark.
    clickAt(wrap, wrap.chipRect(4).topLeft() + QPoint(14, chip.height() / 2));

    EXPECT_EQ(int(deleted.size()), c.deletesFromMark);
    if (!deleted.empty()) {
        EXPECT_EQ(deleted.front(), uids[2].code());
    }
    // Both clicks hit a chip, on uid 2 and then on uid 4, so a wrap with only a select callback
    // reports two selections and the last one is uid 4. With both callbacks given, neither click
    // does anything.
    EXPECT_EQ(int(selected.size()), c.selectsFromChip * 2);
    if (!selected.empty()) {
        EXPECT_EQ(selected.back(), uids[4].code());
    }
}

// The case name becomes part of the test name, so it has to be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Rule, WrapCallbacks,
    ::testing::Values(CallbackCase {"onlyDelete", true, false, 1, 0},
        CallbackCase {"onlySelect", false, true, 0, 1}, CallbackCase {"both", true, true, 0, 0},
        CallbackCase {"neither", false, false, 0, 0}),
    [](const ::testing::TestParamInfo<CallbackCase> &info) { return info.param.name; });

// Collects the chip rectangles in list order, so that two layouts can be compared as a whole.
std::vector<QRect> rectsOf(const UidsWrap &wrap)
{
    std::vector<QRect> rects;
    for (qsizetype i = 0; i < wrap.uids().size(); ++i)
        rects.push_back(wrap.chipRect(i));
    return rects;
}

TEST_F(WrapTest, FiveThousandChipsLieWhereTheWidthAloneSays)
{
    const QList<ItemUid> uids = makeUids(5000);
    UidsWrap wrap(uids, {}, UidChipSizes::medium);
    show(wrap, 600);
    // The viewport's width is the one that counts for the layout, as a vertical scroll bar may
    // take part of the 600 pixels.
    const int width = wrap.viewport()->width();
    const std::vector<QRect> first = rectsOf(wrap);

    for (std::size_t i = 0; i < first.size(); ++i) {
        const QRect &rect = first[i];
        ASSERT_GE(rect.left(), 0) << i;
        ASSERT_LE(rect.right(), width - 1) << i;
        if (i > 0) {
            const QRect &before = first[i - 1];
            // In list order: further along the same run, or at the start of a lower one.
            ASSERT_TRUE((rect.top() == before.top() && rect.left() > before.right())
                || (rect.top() > before.top() && rect.left() == 0))
                << i;
        }
    }
    // QRect::bottom() is the last row inside the rectangle, hence the 1 to get a height. The
    // content ends right at the last chip, with no margin below.
    EXPECT_EQ(wrap.contentHeight(), first.back().bottom() + 1);
    EXPECT_GT(wrap.verticalScrollBar()->maximum(), 0);

    // Painting and scrolling have to reuse the positions already worked out; a layout of 5000
    // chips on each repaint would make scrolling slow.
    const int layouts = wrap.layoutCount();
    wrap.viewport()->grab();
    wrap.verticalScrollBar()->setValue(wrap.verticalScrollBar()->maximum() / 2);
    wrap.viewport()->grab();
    EXPECT_EQ(wrap.layoutCount(), layouts);

    wrap.resize(300, 300);
    // Going to 300 and back to 600 must restore each rectangle exactly, so no trace of the
    // narrower layout may remain.
    EXPECT_NE(rectsOf(wrap), first);
    wrap.resize(600, 300);
    EXPECT_EQ(rectsOf(wrap), first);

    // A second wrap that has never had another width agrees too, so the positions follow from the
    // ids, the chip size and the width.
    UidsWrap other(uids, {}, UidChipSizes::medium);
    show(other, 600);
    EXPECT_EQ(rectsOf(other), first);
    EXPECT_EQ(wrap.heightForWidth(width), wrap.contentHeight());
}

TEST_F(WrapTest, RunsOfSmallChipsOverlapAndTheLaterRunIsOnTop)
{
    UidsWrap small(makeUids(200), {}, UidChipSizes::small);
    UidsWrap medium(makeUids(200), {}, UidChipSizes::medium);
    show(small, 300);
    show(medium, 300);

    // Finds the first chip whose top differs from that of chip 0. The loop has no upper bound and
    // relies on there being a second run, which 200 chips in a width of 300 provide.
    auto firstOfSecondRun = [](const UidsWrap &wrap) {
        qsizetype i = 1;
        while (wrap.chipRect(i).top() == wrap.chipRect(0).top())
            ++i;
        return i;
    };
    const qsizetype smallSecond = firstOfSecondRun(small);
    const qsizetype mediumSecond = firstOfSecondRun(medium);
    EXPECT_LT(small.chipRect(smallSecond).top(), small.chipRect(0).bottom());
    EXPECT_GT(medium.chipRect(mediumSecond).top(), medium.chipRect(0).bottom());
    // Small chips are also set closer together within a run, not just between runs.
    EXPECT_LT(small.chipRect(1).left() - small.chipRect(0).right(),
        medium.chipRect(1).left() - medium.chipRect(0).right());

    // This point is on the bottom pixel row of the first run, which the second run already covers.
    // Hit testing has to pick the later chip, the one that is seen on top.
    const QPoint overlap(small.chipRect(smallSecond).left() + 2, small.chipRect(0).bottom());
    EXPECT_EQ(small.chipAt(overlap), smallSecond);
    EXPECT_EQ(small.chipAt(QPoint(small.chipRect(0).left() + 2, 2)), 0);
}

TEST_F(WrapTest, AConfirmedChipIsPaintedInThePrimaryColour)
{
    // All three chips carry the code UID-0, so a difference in fill can only come from the state.
    QList<ItemUid> uids = makeUids(1, UidStates::confirmed);
    uids += makeUids(1, UidStates::pending);
    uids += makeUids(1, UidStates::discarded);
    UidsWrap wrap(uids, {}, UidChipSizes::medium);
    show(wrap, 400, 100);

    // The grabbed image is in device pixels, so the sampled points are multiplied by its ratio.
    const QImage image = wrap.viewport()->grab().toImage();
    const AppTheme &theme = currentTheme(&wrap);
    const qreal ratio = image.devicePixelRatio();
    auto fillOf = [&](qsizetype index) {
        const QRect chip = wrap.chipRect(index);
        // Inside the outline, before the text starts.
        const QPoint at = wrap.toViewport(QPoint(chip.left() + 4, chip.center().y()));
        return image.pixelColor(int(at.x() * ratio), int(at.y() * ratio)).rgb();
    };
    EXPECT_EQ(fillOf(0), theme.primaryColor.rgb());
    EXPECT_EQ(fillOf(1), theme.colorScheme.background.rgb());
    EXPECT_EQ(fillOf(2), theme.disabledColor.rgb());
}

TEST_F(WrapTest, AnElementBuiltForOneIdCarriesTheWrapsRule)
{
    // Declared before the wrap because the drag rule refers to this list. The rule compares
    // objects and not codes, and allows only the middle id to be dragged.
    const QList<ItemUid> uids = makeUids(3, UidStates::pending);
    int selects = 0;
    UidsWrap wrap(
        uids, [&uids](const ItemUid &uid) { return uid.isSameObject(uids[1]); },
        UidChipSizes::small, {}, [&selects](const ItemUid &) { ++selects; });
    // The wrap is never shown in this test, so building an element does not depend on the wrap
    // having been laid out on screen.
    const auto element = wrap.buildElement(uids[1]);
    EXPECT_EQ(element->text(), uids[1].code());
    EXPECT_EQ(element->state(), UidStates::pending);
    EXPECT_TRUE(element->isDraggable());
    EXPECT_TRUE(element->isSelectable());
    EXPECT_FALSE(element->hasDeleteMark());
    EXPECT_FALSE(wrap.buildElement(uids[0])->isDraggable());

    // The element stands alone with no layout to size it, so it takes its own size hint before its
    // centre is clicked.
    element->resize(element->sizeHint());
    element->show();
    QTest::mouseClick(element.get(), Qt::LeftButton, {}, element->rect().center());
    EXPECT_EQ(selects, 1);
}

// The offscreen platform ends a drag as soon as it starts; the drag object lives on until the
// next turn of the event loop, long enough to look at what it carried.
TEST_F(WrapTest, ADraggedChipCarriesItsCodeAndACopyInThePrimaryColour)
{
    const QList<ItemUid> uids = makeUids(4, UidStates::pending);
    UidsWrap wrap(
        uids, [&uids](const ItemUid &uid) { return !uid.isSameObject(uids[0]); },
        UidChipSizes::medium);
    show(wrap, 400, 100);
    const AppTheme &theme = currentTheme(&wrap);

    // Presses near the chip's top left corner and moves 30 pixels, well past the usual distance at
    // which Qt starts a drag. A started drag is found as a child of the viewport; with no drag the
    // result is null.
    auto dragFrom = [&wrap](qsizetype index) -> QDrag * {
        const QPoint grip = wrap.toViewport(wrap.chipRect(index).topLeft() + QPoint(5, 6));
        QTest::mousePress(wrap.viewport(), Qt::LeftButton, {}, grip);
        QTest::mouseMove(wrap.viewport(), grip + QPoint(30, 0));
        QTest::mouseRelease(wrap.viewport(), Qt::LeftButton, {}, grip + QPoint(30, 0));
        return wrap.viewport()->findChild<QDrag *>();
    };

    // The chip that may not be dragged goes first: a drag object left over from chip 2 would still
    // be a child of the viewport and would be found here.
    EXPECT_EQ(dragFrom(0), nullptr);
    QDrag *drag = dragFrom(2);
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(drag->mimeData()->text(), uids[2].code());
    // The hot spot equals the offset of the grip within the chip, so the copy stays under the
    // pointer just where the chip was held.
    EXPECT_EQ(drag->hotSpot(), QPoint(5, 6));
    const QImage copy = drag->pixmap().toImage();
    const qreal ratio = copy.devicePixelRatio();
    // The chips in this wrap are pending, a state that is painted in the background colour, so the
    // primary colour here belongs to the dragged copy alone.
    EXPECT_EQ(copy.pixelColor(int(4 * ratio), copy.height() / 2).rgb(), theme.primaryColor.rgb());
}

} // namespace
