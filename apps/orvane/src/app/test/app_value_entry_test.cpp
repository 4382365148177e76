// A new entity entered for a raw value on a field's values page, through the widgets: the entry
// the pencil opens can be left again, by Escape and by its cancel, and it does not outlive the
// page.

#include "app_test_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {

using namespace app_test;

class AppValueEntryTest : public AppTest
{
protected:
    // Signs in, drops the workbook and maps its columns, to the ingested data.
    void openWorkbook();
    // From the ingested data, the values page of a field through its progress row.
    QWidget *openValues(const QString &field);

    QTemporaryDir _files;
};

void AppValueEntryTest::openWorkbook()
{
    startSignedIn();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(_files.isValid());
    static_cast<void>(openIngested(_files.filePath(u"entry.xlsx"_s), unknownArticleRows));
}

QWidget *AppValueEntryTest::openValues(const QString &field)
{
    QWidget *list = shownOnTopPage(view(), "IngestedDataListView");
    EXPECT_NE(list, nullptr);
    if (!list)
        return nullptr;
    const QString target = u"values to \""_s + field + u"\""_s;
    QWidget *progress = nullptr;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            progress = visibleChild<QWidget>(list, "IngestorProgressElement", [&](QWidget *row) {
                const QStringList texts = labelTexts(row);
                return std::any_of(texts.cbegin(), texts.cend(),
                    [&](const QString &text) { return text.contains(target); });
            });
            return progress != nullptr;
        },
        waitLimitMs))
        << "no progress row for " << field.toStdString();
    if (!progress)
        return nullptr;
    tap(progress);
    QWidget *details = nullptr;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return (details = shownOnTopPage(view(), "IngestedDataDetailsView")) != nullptr; },
        waitLimitMs))
        << "the row did not open the field's values";
    return details;
}

// The pencil of a value row; only a value nothing was chosen for has one that acts.
QAbstractButton *activePencil(const QWidget *details)
{
    return visibleChild<QAbstractButton>(details, "QToolButton", [](QAbstractButton *button) {
        return button->toolTip() == u"Enter a new one"_s && button->isEnabled();
    });
}

QWidget *openEntry(const QWidget *details)
{
    return visibleChild<QWidget>(details, "ValueMapperEditor");
}

// The key goes where the keyboard is, as the user's does.
void pressEscape(QWidget *window)
{
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : window, Qt::Key_Escape);
}

// The entry the pencil opened is left by Escape, pressed at once without a click into a field,
// and by the cancel beside it; opened and left behind with the page, it is closed when the page
// is opened again.
TEST_F(AppValueEntryTest, TheEntryOfANewItemIsLeftByEscapeByItsCancelAndWithThePage)
{
    openWorkbook();
    ASSERT_FALSE(HasFatalFailure());
    QWidget *details = openValues(u"content"_s);
    ASSERT_NE(details, nullptr);
    // Opens the entry unless it stands open.
    const auto open = [&] {
        if (openEntry(details))
            return;
        QAbstractButton *pencil = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return (pencil = activePencil(details)) != nullptr; }, waitLimitMs))
            << "no value of the content waits for an entry";
        click(pencil);
        ASSERT_TRUE(QTest::qWaitFor([&] { return openEntry(details) != nullptr; }, waitLimitMs))
            << "the pencil opened no entry";
    };

    open();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return openEntry(details)->isAncestorOf(QApplication::focusWidget()); }, 1000))
        << "the keyboard is not in the entry";
    pressEscape(view());
    EXPECT_TRUE(QTest::qWaitFor([&] { return openEntry(details) == nullptr; }, 1000))
        << "Escape did not leave the entry";

    open();
    ASSERT_FALSE(HasFatalFailure());
    QAbstractButton *cancel = visibleChild<QAbstractButton>(details, "QToolButton",
        [](QAbstractButton *button) { return button->objectName() == u"cancelEntry"_s; });
    EXPECT_NE(cancel, nullptr) << "the entry shows no cancel";
    if (cancel) {
        click(cancel);
        EXPECT_TRUE(QTest::qWaitFor([&] { return openEntry(details) == nullptr; }, 1000))
            << "the cancel did not leave the entry";
    }

    // Open, then the page left by the bar's back arrow and opened again.
    open();
    ASSERT_FALSE(HasFatalFailure());
    QAbstractButton *back = visibleChild<QAbstractButton>(topPage(view()), "QToolButton",
        [](QAbstractButton *button) { return button->toolTip().startsWith(u"Back"_s); });
    ASSERT_NE(back, nullptr);
    click(back);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return shownOnTopPage(view(), "IngestedDataListView") != nullptr; }, waitLimitMs));
    details = openValues(u"content"_s);
    ASSERT_NE(details, nullptr);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return visibleChild<QWidget>(details, "ValueMapperElement") != nullptr; },
        waitLimitMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return activePencil(details) != nullptr; }, 2000))
        << "the value's entry outlived its page";
    EXPECT_EQ(openEntry(details), nullptr) << "the value's entry outlived its page";
}

} // namespace
