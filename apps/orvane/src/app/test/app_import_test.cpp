// A workbook's way through the import screens: dropped on the window, its columns mapped to the
// fields, every raw value matched, chosen or ignored, and the mapping kept in the local store.

#include "app_test_fixture.h"
#include "app_test_store.h"

#include <local_data/entity_value_map.h>
#include <local_data/entity_value_maps_manager.h>
#include <local_data/mapping_source.h>
#include <local_data/mapping_sources_manager.h>
#include <sqlite_access/sqlite_database.h>

#include <qor_test_support/await.h>
#include <qor_test_support/printers.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDropEvent>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <xlsxwriter.h>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

using namespace app_test;

// Rows in the column order above. Names of the demo data's relations and items are matched on
// their own; "Zeta Warehouse", "outbound" and "Gizmo box" match nothing and are left to the
// user.
constexpr std::array<Row, 3> inboundRows {{
    {"SH-1", "Greenfield Naaldwijk", "Northway Depot", "inboundShipment", "created", "05-03-2024",
        "Euro pallet", "10", "whole", "balance"},
    {"SH-1", "Greenfield Naaldwijk", "Northway Depot", "inboundShipment", "created", "05-03-2024",
        "Vegetable crate", "20", "dirty", "balance"},
    {"SH-2", "Greenfield Delft", "Northway Depot", "inboundShipment", "created", "06-03-2024",
        "Flower trolley", "5", "whole", "balance"},
}};
constexpr std::array<Row, 3> outboundRows {{
    {"SH-3", "Northway Depot", "Zeta Warehouse", "outbound", "inTransit", "07-03-2024",
        "Euro pallet", "4", "broken", "sale"},
    {"SH-3", "Northway Depot", "Zeta Warehouse", "outbound", "inTransit", "07-03-2024", "Gizmo box",
        "1", "whole", "sale"},
    {"SH-4", "Greenfield Naaldwijk", "Northway Depot", "outbound", "inTransit", "08-03-2024",
        "Trolley shelf", "2", "whole", "sale"},
}};

// What the user does with each raw value nothing matched: search for a candidate and take it
// (its identifier is what the store keeps), or ignore the value.
struct ChoiceCase
{
    QString field;
    QString rawValue;
    QString search; // empty: ignored
    QString entityId;
};
const QList<ChoiceCase> choices {
    {u"receiver"_s, u"Zeta Warehouse"_s, u"delft"_s, u"loc-greenfield-delft"_s},
    {u"type"_s, u"outbound"_s, u"outbound"_s, u"outboundShipment"_s},
    {u"content"_s, u"Gizmo box"_s, QString(), QString()},
};

bool writeInboundOutboundWorkbook(const QString &path)
{
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook *workbook = workbook_new(file.constData());
    if (!workbook)
        return false;
    writeSheet(workbook, "Inbound", inboundRows);
    writeSheet(workbook, "Outbound", outboundRows);
    return workbook_close(workbook) == LXW_NO_ERROR;
}

// A spinner shows where values are still being loaded.
bool showsLoading(const QWidget *page)
{
    return visibleChild<QWidget>(page, "ProgressRing") != nullptr;
}

// The raw value a value row stands for, as its search line names it: `match "raw" `.
QString rawValueNamedBy(const QLineEdit *search)
{
    const QString hint = search->placeholderText();
    const qsizetype start = hint.indexOf(u"match \""_s);
    const qsizetype end = hint.lastIndexOf(u'"');
    if (start < 0 || end <= start + 7)
        return {};
    return hint.mid(start + 7, end - start - 7);
}

class AppImportTest : public AppTest
{
protected:
    // Gives every mandatory field its column through the header list's check boxes.
    // Works through the details page on top and the ones its "next" leads to, back to the list.
    void mapValuesFromDetails();
    void handleValueRow(QWidget *row);
    // Signs in, writes the workbook and drops it on the home page; its card.
    [[nodiscard]] QWidget *dropWorkbook();
    [[nodiscard]] QString workbookPath() const { return _files.filePath(u"shipments.xlsx"_s); }

    QTemporaryDir _files;
    QStringList _handled;
};

QWidget *AppImportTest::dropWorkbook()
{
    QWidget *card = nullptr;
    [&] {
        startSignedIn();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(_files.isValid());
        ASSERT_TRUE(writeInboundOutboundWorkbook(workbookPath()));
        // The home page ignores a drop while it is still loading its stored files (for a
        // moment after it shows) or storing another drop, and shows nothing of it; like a
        // user, the test drops the file again until its card shows. A drop while the first is
        // stored is ignored, so the file is never stored twice.
        card = cardOf(view(), workbookPath(), true);
        ASSERT_NE(card, nullptr) << "no card for the dropped file";
    }();
    return card;
}

void AppImportTest::handleValueRow(QWidget *row)
{
    // The buttons the row shows: its entry's cancel stands hidden among them until a value is
    // being entered.
    QList<QToolButton *> buttons
        = row->findChildren<QToolButton *>(QString(), Qt::FindDirectChildrenOnly);
    buttons.removeIf([row](const QToolButton *button) { return !button->isVisibleTo(row); });
    ASSERT_GE(buttons.size(), 2);
    QToolButton *state = buttons.at(0);
    QToolButton *ignore = buttons.at(1);
    // A pre-filled match can be confirmed, an ignored value can no longer be ignored: neither
    // waits for the user. Rows left open, or chosen already, are looked at through their list.
    if (state->isEnabled() || !ignore->isEnabled())
        return;
    QWidget *dropdown = visibleChild<QWidget>(row, "SearchableDropdown");
    ASSERT_NE(dropdown, nullptr);
    tap(dropdown);
    QLineEdit *search = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            search = dropdown->findChild<QLineEdit *>();
            return search && search->isVisible();
        },
        waitLimitMs))
        << "the value's list did not open";
    const QString raw = rawValueNamedBy(search);
    const auto choice = std::find_if(choices.cbegin(), choices.cend(),
        [&raw](const ChoiceCase &c) { return c.rawValue == raw; });
    // A value the demo data names may be shown open for a moment, until its match arrives;
    // the page's "next" waits for it. A value already handled is left as it is.
    if (choice == choices.cend() || _handled.contains(raw) || choice->search.isEmpty()) {
        QTest::keyClick(search, Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !search->isVisible(); }, waitLimitMs));
        if (choice != choices.cend() && !_handled.contains(raw)) {
            _handled.append(raw);
            click(ignore);
        }
        return;
    }
    auto *list = dropdown->findChild<QListView *>();
    ASSERT_NE(list, nullptr);
    QTest::keyClicks(search, choice->search);
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->model()->rowCount() == 1; }, waitLimitMs))
        << "searching \"" << choice->search.toStdString() << "\" did not narrow the list to one";
    const QRect first = list->visualRect(list->model()->index(0, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first.center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !search->isVisible(); }, waitLimitMs))
        << "choosing did not close the list";
    _handled.append(raw);
}

void AppImportTest::mapValuesFromDetails()
{
    for (int pages = 0; pages < 2 * int(columns.size()); ++pages) {
        QPointer<QWidget> details;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return (details = shownOnTopPage(view(), "IngestedDataDetailsView")); },
            waitLimitMs))
            << "no details page";
        ASSERT_TRUE(QTest::qWaitFor([&] { return details && !showsLoading(details); }, waitLimitMs))
            << "the details page never stopped loading";
        // The group-by and date pages explain their column and have no values to handle.
        QList<QPointer<QWidget>> rows;
        for (QWidget *row : details->findChildren<QWidget *>()) {
            if (row->inherits("ValueMapperElement") && row->isVisible())
                rows.append(row);
        }
        for (const QPointer<QWidget> &row : std::as_const(rows)) {
            if (!row)
                continue;
            handleValueRow(row);
            ASSERT_FALSE(HasFatalFailure());
        }
        QAbstractButton *next = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return details && (next = actionButton(details, u"next"_s)) != nullptr; },
            waitLimitMs))
            << "no \"next\" on "
            << (details ? labelTexts(details).join(u" | "_s).toStdString() : std::string());
        click(next);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return !details || shownOnTopPage(view(), "IngestedDataDetailsView") != details;
            },
            waitLimitMs));
        if (shownOnTopPage(view(), "IngestedDataListView"))
            return;
    }
    FAIL() << "\"next\" never led back to the ingested data";
}

// The stored value maps of one field of the source, read with this program's own copy of the
// store's managers from the module's database file.
QList<EntityValueMap> storedValueMaps(const QString &field, const QString &sourceNumber)
{
    EntityValueMapsManager manager;
    testing_support::await(manager.initDataBase());
    return testing_support::await(manager.valueMaps(EntityTypes::transaction, field, sourceNumber));
}

TEST_F(AppImportTest, ATwoSheetWorkbookIsDroppedAndEveryFieldMappedThroughTheScreens)
{
    QWidget *card = dropWorkbook();
    ASSERT_FALSE(HasFatalFailure());
    tap(card);

    QWidget *settings = awaitShown(view(), "SettingsView");
    ASSERT_NE(settings, nullptr) << "the tap did not open the column mapping";
    EXPECT_EQ(actionButton(settings, u"map"_s), nullptr) << "\"map\" before any column was given";
    mapColumns(settings);
    ASSERT_FALSE(HasFatalFailure());
    QAbstractButton *map = awaitAction(settings, u"map"_s);
    ASSERT_NE(map, nullptr) << "no \"map\" once every mandatory field had its column";
    click(map);

    QWidget *list = awaitShown(view(), "IngestedDataListView");
    ASSERT_NE(list, nullptr) << "\"map\" did not lead to the ingested data";
    // As a user would, the rows are tapped once none shows its field's values still loading.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !showsLoading(list); }, waitLimitMs))
        << "the fields' values never finished loading";

    // Each field with a value left to the user is opened from its progress row; the details
    // pages' "next" goes on to the others and ends back on the list.
    for (const ChoiceCase &choice : choices) {
        if (labelTexts(list).contains(u"Mapped transactions"_s))
            break;
        if (_handled.contains(choice.rawValue))
            continue;
        const QString target = u"values to \""_s + choice.field + u"\""_s;
        QWidget *progress = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                progress = visibleChild<QWidget>(
                    list, "IngestorProgressElement", [&target](QWidget *row) {
                        const QStringList texts = labelTexts(row);
                        return std::any_of(texts.cbegin(), texts.cend(),
                            [&target](const QString &text) { return text.contains(target); });
                    });
                return progress != nullptr;
            },
            waitLimitMs))
            << "no progress row for " << choice.field.toStdString();
        tap(progress);
        mapValuesFromDetails();
        ASSERT_FALSE(HasFailure());
        list = awaitShown(view(), "IngestedDataListView");
        ASSERT_NE(list, nullptr);
    }
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return labelTexts(list).contains(u"Mapped transactions"_s); }, waitLimitMs))
        << labelTexts(list).join(u" | "_s).toStdString();
    QStringList handled = _handled;
    handled.sort();
    QStringList expected;
    for (const ChoiceCase &choice : choices)
        expected.append(choice.rawValue);
    expected.sort();
    EXPECT_EQ(handled, expected);

    // The module's store lies under the temporary home.
    const QString folder = storeFolder(home().path());
    ASSERT_FALSE(folder.isEmpty()) << "no local store under the temporary home";
    SqliteDatabase::setDatabasesPath(folder);

    MappingSourcesManager sources;
    testing_support::await(sources.initDataBase());
    const QList<MappingSource> stored = testing_support::await(sources.sources());
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.constFirst().state(), MappingSourceStates::mapped);
    const QString number = stored.constFirst().number();

    for (const ChoiceCase &choice : choices) {
        std::optional<EntityValueMap> kept;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                for (const EntityValueMap &map : storedValueMaps(choice.field, number)) {
                    if (map.rawValue() == choice.rawValue)
                        kept = map;
                }
                return kept && kept->state() != ValueMapStates::unset;
            },
            waitLimitMs))
            << "no stored choice for " << choice.rawValue.toStdString();
        if (!kept)
            continue;
        EXPECT_EQ(kept->state(),
            choice.search.isEmpty() ? ValueMapStates::ignored : ValueMapStates::selected)
            << choice.rawValue.toStdString();
        if (!choice.search.isEmpty()) {
            EXPECT_EQ(kept->entityId(), choice.entityId) << choice.rawValue.toStdString();
        }
    }
}

// The page tells that the file could not be read, and where it was looked for.
bool saysUnreadable(const QWidget *page, const QString &path)
{
    QStringList texts;
    for (const QLabel *label : page->findChildren<QLabel *>()) {
        if (label->isVisible())
            texts.append(label->text());
    }
    const auto says = [&texts](const QString &part) {
        return std::any_of(texts.cbegin(), texts.cend(),
            [&part](const QString &text) { return text.contains(part); });
    };
    return page->isVisible() && says(u"could not be read"_s) && says(path);
}

QAbstractButton *tryAgainButton(const QWidget *page)
{
    return visibleChild<QAbstractButton>(page, "QAbstractButton",
        [](QAbstractButton *button) { return button->text() == u"Try again"_s; });
}

#ifdef Q_OS_LINUX
// A dropped workbook replaced by a pipe of the same name: the column mapping says at once that
// it cannot be read and why, instead of waiting for ever for something to write into the pipe.
TEST_F(AppImportTest, AWorkbookReplacedByAPipeSaysItCannotBeRead)
{
    QWidget *card = dropWorkbook();
    ASSERT_FALSE(HasFatalFailure());
    const QString workbook = workbookPath();

    ASSERT_TRUE(QFile::remove(workbook));
    ASSERT_EQ(::mkfifo(QFile::encodeName(workbook).constData(), 0600), 0);
    tap(card);
    QWidget *settings = awaitShown(view(), "SettingsView");
    ASSERT_NE(settings, nullptr) << "the tap did not open the column mapping";
    const bool told = QTest::qWaitFor(
        [&] {
            return saysUnreadable(settings, workbook)
                && labelTexts(settings).join(u' ').contains(u"it is a pipe, not a file"_s);
        },
        waitLimitMs);
    if (!told) {
        // A reader waiting in the pipe for a writer is let go, so the failure ends the test.
        const int writer = ::open(QFile::encodeName(workbook).constData(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            ::close(writer);
    }
    EXPECT_TRUE(told) << labelTexts(settings).join(u" | "_s).toStdString();
}
#endif

// A file moved away after its drop cannot be read: its screens say so with the file's path,
// show no column and count nothing as mapped, and read the file once it is back and the user
// tries again.
TEST_F(AppImportTest, AFileMovedAwaySaysSoUntilItIsBackAndTriedAgain)
{
    QWidget *card = dropWorkbook();
    ASSERT_FALSE(HasFatalFailure());
    const QString workbook = workbookPath();
    const QString away = _files.filePath(u"elsewhere.xlsx"_s);

    ASSERT_TRUE(QFile::rename(workbook, away));
    tap(card);
    QWidget *settings = awaitShown(view(), "SettingsView");
    ASSERT_NE(settings, nullptr) << "the tap did not open the column mapping";
    ASSERT_TRUE(QTest::qWaitFor([&] { return saysUnreadable(settings, workbook); }, waitLimitMs))
        << labelTexts(settings).join(u" | "_s).toStdString();
    auto *headers = visibleChild<QListView>(settings, "HeaderValuesList");
    EXPECT_TRUE(!headers || headers->model()->rowCount() == 0);

    ASSERT_TRUE(QFile::rename(away, workbook));
    QAbstractButton *retry = tryAgainButton(settings);
    ASSERT_NE(retry, nullptr);
    click(retry);
    mapColumns(settings);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(saysUnreadable(settings, workbook));
    QAbstractButton *map = awaitAction(settings, u"map"_s);
    ASSERT_NE(map, nullptr);
    click(map);
    ASSERT_NE(awaitShown(view(), "IngestedDataListView"), nullptr);

    // A later start with the file away again: its mapped source opens on the ingested data.
    stopApp();
    ASSERT_TRUE(QFile::rename(workbook, away));
    startApp();
    ASSERT_FALSE(HasFatalFailure());
    unlockToHome();
    ASSERT_FALSE(HasFatalFailure());
    card = cardOf(view(), workbook, false);
    ASSERT_NE(card, nullptr) << "no card for the stored file";
    tap(card);
    QWidget *list = awaitShown(view(), "IngestedDataListView");
    ASSERT_NE(list, nullptr) << "the mapped file did not open on its ingested data";
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return saysUnreadable(list, workbook) && !showsLoading(list); }, waitLimitMs))
        << labelTexts(list).join(u" | "_s).toStdString();
    EXPECT_FALSE(labelTexts(list).contains(u"Mapped transactions"_s));
    EXPECT_EQ(visibleChild<QWidget>(list, "QorActionButtonsColumn"), nullptr)
        << "the viewer's actions show for a file that was not read";

    ASSERT_TRUE(QFile::rename(away, workbook));
    retry = tryAgainButton(list);
    ASSERT_NE(retry, nullptr);
    click(retry);
    // The file's own values are back, with the ones nothing matched left to the user.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return !saysUnreadable(list, workbook) && !showsLoading(list)
                && visibleChild<QWidget>(list, "IngestorProgressElement", [](QWidget *row) {
                       // The title may go on with how many values are guesses to confirm.
                       const QStringList texts = labelTexts(row);
                       return std::any_of(texts.cbegin(), texts.cend(), [](const QString &text) {
                           return text.startsWith(
                               u"\"From\" values to \"sender\" (column 1) on transaction rows"_s);
                       });
                   });
        },
        waitLimitMs))
        << labelTexts(list).join(u" | "_s).toStdString();
    EXPECT_FALSE(labelTexts(list).contains(u"Mapped transactions"_s));
}

} // namespace
