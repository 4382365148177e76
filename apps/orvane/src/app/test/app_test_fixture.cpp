/*
 * Drives the real application in-process for the tests: it starts a local service under a
 * temporary home, opens the view, signs in, and works the widgets with synthetic mouse, key and
 * drop events. Widgets are found by class name on the current page, and since the interface
 * changes asynchronously, most steps poll up to waitLimitMs before they act. The import helpers
 * build on each other: column mapping, then ingested data, then mapped values, then groups. A
 * failed ASSERT leaves just the function it stands in, so callers check HasFatalFailure() before
 * they go on. Service and home outlive stopApp(), which lets a test start the application a second
 * time on what the first run stored.
 */
#include "app_test_fixture.h"

#include <host_common/platform_plugins.h>
#include <qor_constants/qor_constants.h>
#include <qor_shared_preferences/qor_shared_preferences.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <xlsxwriter.h>

using namespace Qt::StringLiterals;

namespace app_test {

namespace {

// The same account signs in through the form and reads the server's data back in storedAt(), so
// both see what this user may see.
const QString demoEmail = u"demo@orvane.test"_s;
const QString demoPassword = u"demo-password"_s;
// Each digit must be the text of a key on the keypad. The sign-in test types the same digits
// literally, so the two change together.
const QString newPin = u"2468"_s;

// `count` inbound shipments the receiver gets from Greenfield Naaldwijk on 5 March 2024.
nlohmann::ordered_json naaldwijkShipmentsSeed(int count, const char *receiver, const char *number)
{
    // No content is set here; seedOwnLocationShipments() adds it under "shipment" where a test
    // needs lines.
    return {{"count", count}, {"dates", {"2024-03-05"}}, {"types", {"inbound"}},
        {"locations", {receiver}},
        {"shipment",
            {{"number", number},
                {"sender",
                    {{"company", "cmp-greenfield"}, {"location", "loc-greenfield-naaldwijk"}}}}}};
}

} // namespace

EngineProject appProject()
{
    // The data directory is fixed at compile time by the build's macro, so the tests don't depend
    // on the working directory.
    const QDir data(QStringLiteral(ORVANE_APP_DATA_DIR));
    EngineProject project;
    project.assetsPath = data.filePath(u"assets"_s).toStdString();
    project.icuDataPath = data.filePath(u"icudtl.dat"_s).toStdString();
    project.aotLibraryPath = data.filePath(u"app.so"_s).toStdString();
    return project;
}

// The page that is current in the first Navigator found below the view. The view must not be null.
QWidget *topPage(QWidget *view)
{
    for (QWidget *widget : view->findChildren<QWidget *>()) {
        if (!widget->inherits("Navigator"))
            continue;
        // Only a direct child counts, so a stacked widget deeper inside some page is not mistaken
        // for the Navigator's own.
        const auto *stack
            = widget->findChild<QStackedWidget *>(QString(), Qt::FindDirectChildrenOnly);
        // The search ends at the first Navigator even if it has no stack yet; the null then means
        // "no page yet", and polling callers try again.
        return stack ? stack->currentWidget() : nullptr;
    }
    return nullptr;
}

// Restricting the search to the current page keeps widgets of covered pages out. The class is
// matched by its meta-object name, base classes included, so "QAbstractItemView" would also find a
// QListView.
QWidget *shownOnTopPage(QWidget *view, const char *className)
{
    QWidget *page = topPage(view);
    if (!page)
        return nullptr;
    // findChildren() leaves out the page itself, so it is tested first.
    if (page->inherits(className) && page->isVisible())
        return page;
    for (QWidget *widget : page->findChildren<QWidget *>()) {
        if (widget->inherits(className) && widget->isVisible())
            return widget;
    }
    return nullptr;
}

nlohmann::ordered_json lineOf(const char *item, int quantity, const char *status)
{
    return {{"item", {{"_id", item}}}, {"quantity", quantity}, {"status", status},
        {"balanceType", "BALANCE"}};
}

// Returns null on a timeout without failing the test; the caller asserts with its own message. The
// pointer is not guarded, so it holds only as long as the page keeps the widget.
QWidget *awaitShown(QWidget *view, const char *className)
{
    QWidget *shown = nullptr;
    return QTest::qWaitFor(
               [&] { return (shown = shownOnTopPage(view, className)) != nullptr; }, waitLimitMs)
        ? shown
        : nullptr;
}

// Reading the "text" property serves labels, buttons and line edits alike. A widget without that
// property gives an empty string.
QString shownText(const QWidget *widget)
{
    return widget->property("text").toString();
}

QStringList shownTexts(const QWidget *within)
{
    QStringList texts;
    for (const QWidget *widget : within->findChildren<QWidget *>()) {
        // Visibility is judged relative to `within`, so texts are still collected when `within`
        // itself is hidden, while parts hidden inside it are left out.
        if (!widget->isVisibleTo(within))
            continue;
        if (const QString text = shownText(widget); !text.isEmpty())
            texts.append(text);
    }
    return texts;
}

// Unlike shownTexts(), this takes hidden labels too and keeps empty texts, so a match here does
// not prove that the user sees the text.
QStringList labelTexts(const QWidget *widget)
{
    QStringList texts;
    for (const QLabel *label : widget->findChildren<QLabel *>())
        texts.append(label->text());
    return texts;
}

// A mouse event rather than QAbstractButton::click(), so the press takes the widget's own mouse
// handling.
void click(QAbstractButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

void tap(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// The keys are collected once, before the first digit, so the keypad has to survive until the last
// one is pressed. It may well go after that, which is why signInToHome() holds it in a QPointer.
void enterPin(QWidget *keypad, const QString &pin)
{
    std::map<QString, QToolButton *> keys;
    for (QToolButton *key : keypad->findChildren<QToolButton *>())
        keys[key->text()] = key;
    for (const QChar digit : pin) {
        const auto key = keys.find(QString(digit));
        ASSERT_NE(key, keys.end()) << "no key for " << digit.toLatin1();
        click(key->second);
    }
}

// A fatal failure here skips the test's body, but TearDown() still runs, so each variable's old
// value is recorded before it is changed.
void AppTest::SetUp()
{
    ASSERT_TRUE(_home.isValid());
    for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
        // An unset variable is kept apart from one set to an empty value, so that TearDown() can
        // unset the former and restore the latter.
        _savedEnvironment[name] = qEnvironmentVariableIsSet(name)
            ? std::optional<QByteArray>(qgetenv(name))
            : std::nullopt;
        // Each variable gets its own folder, for example "xdg_config_home" inside the temporary
        // directory.
        const QString folder = _home.filePath(QString::fromLatin1(name).toLower());
        ASSERT_TRUE(QDir().mkpath(folder));
        qputenv(name, QFile::encodeName(folder));
    }
    // Started after the variables are changed, so that a child process inherits the temporary
    // folders, and before the preferences are saved, which need its address.
    _service = std::make_unique<LocalServiceProcess>();
    ASSERT_TRUE(_service->isRunning()) << _service->errorText().toStdString();
    // What the run script seeds: the local environment at the stand-in's address.
    QorSharedPreferences().saveBaseEnv(_service->baseAddress(), QString(), QorServers::localhost);
}

// Also runs after a failed SetUp() or a stopApp(): resetting an empty pointer does nothing, and
// just the variables recorded so far are restored.
void AppTest::TearDown()
{
    // The view and its engine go before Qt and the service they talk to.
    _controller.reset();
    _embedding.reset();
    _service.reset();
    for (const auto &[name, value] : _savedEnvironment) {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
}

// For a second start call stopApp() first. Assigning to _embedding while the old controller lives
// would destroy the embedding beneath it.
void AppTest::startApp()
{
    _embedding = std::make_unique<QtEmbedding>(_argc, nullptr);
    _controller = _embedding->createQtViewController(1280, 800, appProject());
    // Checked before the next line, which dereferences the engine.
    ASSERT_NE(_controller->engine(), nullptr) << "the application module did not load";
    RegisterPlatformPlugins(*_controller->engine());
    QWidget *shown = _controller->qtView();
    shown->show();
    _controller->forceRedraw();
}

// Controller before embedding, as in TearDown(). Widget pointers taken earlier dangle from here
// on, and view() is null until the next startApp().
void AppTest::stopApp()
{
    _controller.reset();
    _embedding.reset();
}

// For a start after signInToHome() has set the PIN: the keypad then asks once, with no sign-in
// form and no confirmation.
void AppTest::unlockToHome()
{
    QWidget *shown = view();
    ASSERT_NE(shown, nullptr) << "the application was not started";
    QWidget *keypad = awaitShown(shown, "AuthenticationForm");
    ASSERT_NE(keypad, nullptr) << "no PIN keypad on a later start";
    enterPin(keypad, newPin);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(awaitShown(shown, "FilesListView"), nullptr)
        << "the home page never came after the PIN";
}

// The last step's failure is not checked here, so the caller tests HasFatalFailure() itself.
void AppTest::startSignedIn()
{
    startApp();
    ASSERT_FALSE(HasFatalFailure());
    signInToHome();
}

QWidget *AppTest::view() const
{
    return _controller ? _controller->qtView() : nullptr;
}

QtEngine *AppTest::engine() const
{
    return _controller ? _controller->qtEngine() : nullptr;
}

void AppTest::signInToHome()
{
    QWidget *shown = view();
    ASSERT_NE(shown, nullptr) << "the application was not started";
    QWidget *loginForm = awaitShown(shown, "LoginForm");
    ASSERT_NE(loginForm, nullptr) << "no sign-in form";
    QLineEdit *email = nullptr;
    QLineEdit *password = nullptr;
    // The echo mode tells the two fields apart, so their order in the form does not matter. The
    // conditional yields the pointer variable itself, which is then assigned.
    for (QLineEdit *field : loginForm->findChildren<QLineEdit *>())
        (field->echoMode() == QLineEdit::Password ? password : email) = field;
    ASSERT_NE(email, nullptr);
    ASSERT_NE(password, nullptr);
    QTest::keyClicks(email, demoEmail);
    QTest::keyClicks(password, demoPassword);
    // Searched on the whole page, so the button need not lie inside the form.
    auto *logIn = topPage(shown)->findChild<QAbstractButton *>(u"logInButton"_s);
    ASSERT_NE(logIn, nullptr);
    click(logIn);

    // Entering the last digit can replace the page; the QPointer then turns null instead of
    // dangling, and the texts below are read only if the keypad still exists.
    QPointer<QWidget> setKeypad;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (setKeypad = shownOnTopPage(shown, "AuthenticationForm")) != nullptr; },
        waitLimitMs))
        << "no PIN keypad after signing in";
    // Taken before the first digit, since the texts change as the entry goes on.
    const QStringList asking = labelTexts(setKeypad);
    enterPin(setKeypad, newPin);
    ASSERT_FALSE(HasFatalFailure());
    const QStringList checking = setKeypad ? labelTexts(setKeypad) : QStringList();

    // The keypad asks for the PIN again once it has stored it and is ready for more digits:
    // its texts are neither those of the first request nor those of the check that follows it.
    QWidget *confirmKeypad = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Looked up anew on each poll, because the confirming keypad may be the same widget or
            // a new one.
            confirmKeypad = shownOnTopPage(shown, "AuthenticationForm");
            if (!confirmKeypad)
                return false;
            const QStringList texts = labelTexts(confirmKeypad);
            return texts != asking && texts != checking;
        },
        waitLimitMs))
        << "the keypad never asked to confirm the PIN";
    enterPin(confirmKeypad, newPin);
    ASSERT_FALSE(HasFatalFailure());

    ASSERT_NE(awaitShown(shown, "FilesListView"), nullptr) << "the home page never came";
}

// Sends the enter, move and drop events in the order a real drag gives them. sendEvent() returns
// after delivery, so the mime data and events can live on the stack.
void dropFile(QWidget *view, const QString &path)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    // The middle of the view: (640, 400) in a view of 1280 by 800.
    const QPointF at(view->width() / 2.0, view->height() / 2.0);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(view, &enter);
    // Qt sends no move or drop to a widget that refused the enter, so going on would test
    // something a user can't do.
    ASSERT_TRUE(enter.isAccepted()) << "the window did not take the dragged file";
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(view, &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(view, &drop);
    ASSERT_TRUE(drop.isAccepted()) << "the window did not take the dropped file";
}

QAbstractButton *actionButton(const QWidget *page, const QString &label)
{
    return visibleChild<QAbstractButton>(
        page, "QorActionButton", [&label](QAbstractButton *button) {
            // The whole label has to match, whatever its case: "map" finds "MAP" but not
            // "mapFields".
            return button->text().compare(label, Qt::CaseInsensitive) == 0;
        });
}

// The field name must equal one label's entire text; a label that merely contains it doesn't
// count.
QWidget *mappingRow(const QWidget *settings, const QString &field)
{
    return visibleChild<QWidget>(settings, "ColumnMappingRow",
        [&field](QWidget *row) { return labelTexts(row).contains(field); });
}

// Waits until the button is visible, not until it is enabled; pressAction() checks that as well.
QAbstractButton *awaitAction(const QWidget *page, const QString &label)
{
    QAbstractButton *button = nullptr;
    return QTest::qWaitFor(
               [&] { return (button = actionButton(page, label)) != nullptr; }, waitLimitMs)
        ? button
        : nullptr;
}

// Returns right after the click, so the caller waits for whatever page follows.
void pressMapOnColumnMapping(QWidget *view)
{
    QWidget *settings = awaitShown(view, "SettingsView");
    ASSERT_NE(settings, nullptr);
    QAbstractButton *map = awaitAction(settings, u"map"_s);
    ASSERT_NE(map, nullptr);
    click(map);
}

void retypeNumber(
    QWidget *view, const std::function<QLineEdit *()> &numberField, const QString &number)
{
    QLineEdit *field = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The callback is asked again on every poll, so a field that is replaced when
            // correcting begins is picked up.
            field = numberField();
            return field && !field->isReadOnly();
        },
        waitLimitMs))
        << "correcting did not open the number to typing";
    tap(field);
    // With the old number selected, the first key typed replaces it instead of adding to it.
    field->selectAll();
    QTest::keyClicks(field, number);
    // Shows that the field took every character, which a validator or an input mask could prevent.
    ASSERT_EQ(field->text(), number);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            auto *save = actionButton(
                shownOnTopPage(view, "IngestedDataListView"), u"ShipmentActionButtonSave"_s);
            return save && save->isEnabled();
        },
        waitLimitMs));
}

// With duplicate headers the first row wins. The index is not persistent, so use it before the
// model changes.
std::optional<QModelIndex> headerIndex(QListView *headers, const QString &header)
{
    QAbstractItemModel *model = headers->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        if (index.data(Qt::DisplayRole).toString() == header)
            return index;
    }
    return std::nullopt;
}

// Gives each column case its header in two clicks, first the field's row and then the header in
// the list, and waits for the row to show it before turning to the next field.
void mapColumns(QWidget *settings)
{
    QListView *headers = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            headers = visibleChild<QListView>(settings, "HeaderValuesList");
            // The list can be visible before the file has been read, so it also has to hold rows.
            return headers && headers->model()->rowCount() > 0;
        },
        waitLimitMs))
        << "the file's headers never came";

    for (const ColumnCase &column : columns) {
        const QString field = QString::fromLatin1(column.field);
        const QString header = QString::fromLatin1(column.header);
        QWidget *row = mappingRow(settings, field);
        ASSERT_NE(row, nullptr) << "no mapping row for " << column.field;
        tap(row);
        std::optional<QModelIndex> index;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return (index = headerIndex(headers, header)).has_value(); }, waitLimitMs))
            << "no header " << column.header << " to give to " << column.field;
        // Must come before visualRect(), which is in viewport coordinates: a header scrolled out
        // of sight would give a point outside the viewport.
        headers->scrollTo(*index);
        const QRect box = headers->visualRect(*index);
        // An item view takes its mouse input on the viewport. The point is 12 pixels in from the
        // left edge at mid-height: a box at left 0, top 40, height 30 is clicked at (12, 54).
        QTest::mouseClick(
            headers->viewport(), Qt::LeftButton, {}, QPoint(box.left() + 12, box.center().y()));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // The row is fetched again rather than reused, in case it was rebuilt when the
                // header was assigned.
                QWidget *mapped = mappingRow(settings, field);
                return mapped && labelTexts(mapped).contains(header);
            },
            waitLimitMs))
            << column.field << " never showed its column " << column.header;
    }
}

bool writeWorkbook(const QString &path, std::span<const Row> rows, const char *sheet)
{
    // Kept in a named variable so that the pointer from constData() stays valid during the call.
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook *workbook = workbook_new(file.constData());
    if (!workbook)
        return false;
    writeSheet(workbook, sheet, rows);
    // Closing writes the file and frees the workbook, so the pointer is dead afterwards, and a
    // write error comes to light here.
    return workbook_close(workbook) == LXW_NO_ERROR;
}

// Adds one sheet, so several calls can fill one workbook; each name must be new to it and valid
// for Excel. The workbook owns the sheet.
void writeSheet(lxw_workbook *workbook, const char *name, std::span<const Row> rows)
{
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, name);
    for (lxw_col_t column = 0; column < columns.size(); ++column)
        worksheet_write_string(sheet, 0, column, columns[column].header, nullptr);
    for (lxw_row_t row = 0; row < rows.size(); ++row) {
        // Row 0 holds the headers, so rows[0] lands in sheet row 1. Numbers and dates are written
        // as strings too.
        for (lxw_col_t column = 0; column < columns.size(); ++column)
            worksheet_write_string(sheet, row + 1, column, rows[row][column], nullptr);
    }
}

// Without `drop` it merely waits for a card that is already on its way. The card is the parent of
// the first ImportedFileDetails on the page, and counts once a label in it shows the file's name
// without its folder.
QWidget *cardOf(QWidget *view, const QString &path, bool drop)
{
    QWidget *card = nullptr;
    const auto cardShown = [&] {
        QWidget *details = shownOnTopPage(view, "ImportedFileDetails");
        card = details ? details->parentWidget() : nullptr;
        return card && labelTexts(card).contains(QFileInfo(path).fileName());
    };
    constexpr int dropWaitMs = 500;
    // The drop is repeated because the page may not take files at once. The card is looked for
    // before each drop, so none follows once it shows. A limit of 5000 ms would allow 10 drops.
    for (int drops = 0; drop && drops < waitLimitMs / dropWaitMs && !cardShown(); ++drops) {
        dropFile(view, path);
        static_cast<void>(QTest::qWaitFor(cardShown, dropWaitMs));
    }
    return QTest::qWaitFor(cardShown, waitLimitMs) ? card : nullptr;
}

// Returns the seeded shipments' ids, which tapFirstOwnGroup() puts into the server path.
QStringList AppTest::seedOwnLocationShipments(
    const nlohmann::ordered_json &content, int count, const char *receiver, const char *number)
{
    nlohmann::ordered_json seed = naaldwijkShipmentsSeed(count, receiver, number);
    seed["shipment"]["content"] = content;
    return service().seedShipments(seed);
}

// Asks the service directly instead of the application, so a test sees what was really saved and
// not what a page shows.
nlohmann::ordered_json AppTest::storedAt(const std::string &path) const
{
    return service().getSignedIn(demoEmail.toStdString(), demoPassword.toStdString(), path);
}

std::string AppTest::storedNumberAt(const std::string &path) const
{
    const nlohmann::ordered_json stored = storedAt(path);
    // "(none)" means the answer was no object, while an empty string means a shipment without a
    // number.
    return stored.is_object() ? stored.value("number", "") : std::string("(none)");
}

QStringList AppTest::seedNorthwayShipment()
{
    return service().seedShipments(naaldwijkShipmentsSeed(1, "loc-northway-depot", "GF-SEEDED"));
}

// Returns the seeded shipment's server path, or an empty string after a fatal failure.
std::string AppTest::tapFirstOwnGroup(const nlohmann::ordered_json &content,
    const QTemporaryDir &files, const QString &fileName, std::span<const Row> rows)
{
    std::string path;
    // ASSERT macros work only in functions returning void, so the steps run in a lambda called on
    // the spot. The functions below that return a widget do the same.
    [&] {
        // Seeded before the application starts, so the shipment is there for its first load.
        const QStringList seeded = seedOwnLocationShipments(content);
        ASSERT_EQ(seeded.size(), 1);
        // The location is fixed here, so it has to match the receiver that the seeding uses by
        // default.
        path = "/locations/loc-harbor-rotterdam/shipments/" + seeded.constFirst().toStdString();
        startSignedIn();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(files.isValid());
        QWidget *list = openGroups(files.filePath(fileName), rows, 2);
        ASSERT_FALSE(HasFatalFailure());
        tapGroup(list, 0);
    }();
    return HasFatalFailure() ? std::string() : path;
}

QWidget *AppTest::openColumnMapping(const QString &workbook, std::span<const Row> rows)
{
    QWidget *settings = nullptr;
    [&] {
        ASSERT_TRUE(writeWorkbook(workbook, rows));
        QWidget *card = cardOf(view(), workbook, true);
        ASSERT_NE(card, nullptr) << "no card for the file";
        tap(card);
        settings = awaitShown(view(), "SettingsView");
        ASSERT_NE(settings, nullptr) << "the tap did not open the column mapping";
    }();
    // HasFatalFailure() covers the test so far, so an earlier fatal failure also gives null here.
    return HasFatalFailure() ? nullptr : settings;
}

QWidget *AppTest::openIngested(const QString &workbook, std::span<const Row> rows)
{
    QWidget *list = nullptr;
    [&] {
        QWidget *settings = openColumnMapping(workbook, rows);
        ASSERT_FALSE(HasFatalFailure());
        mapColumns(settings);
        // mapColumns() returns nothing, so this is how its failure is noticed before "map" is
        // looked for.
        ASSERT_FALSE(HasFatalFailure());
        QAbstractButton *map = awaitAction(settings, u"map"_s);
        ASSERT_NE(map, nullptr) << "no \"map\": the column mapping is not complete";
        click(map);
        list = awaitShown(view(), "IngestedDataListView");
        ASSERT_NE(list, nullptr) << "the file did not open on its ingested data";
    }();
    return HasFatalFailure() ? nullptr : list;
}

QWidget *AppTest::openMapped(const QString &workbook, std::span<const Row> rows)
{
    QWidget *list = nullptr;
    [&] {
        list = openIngested(workbook, rows);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return labelTexts(list).contains(u"Mapped transactions"_s); }, waitLimitMs))
            << "the values are not all mapped: " << labelTexts(list).join(u" | "_s).toStdString();
    }();
    return HasFatalFailure() ? nullptr : list;
}

// `atLeastRows` is a lower bound: further rows in the list do not fail the test.
QWidget *AppTest::openGroups(const QString &workbook, std::span<const Row> rows, int atLeastRows)
{
    QWidget *list = nullptr;
    [&] {
        list = openMapped(workbook, rows);
        ASSERT_FALSE(HasFatalFailure());
        generateGroups(list, atLeastRows);
    }();
    return HasFatalFailure() ? nullptr : list;
}

// Null until the group page is visible, so callers poll it.
QAbstractItemView *groupRows(const QWidget *list)
{
    QWidget *groups = visibleChild<QWidget>(list, "MappedTransactionListPage");
    return groups ? visibleChild<QAbstractItemView>(groups, "QAbstractItemView") : nullptr;
}

void generateGroups(QWidget *list, int atLeastRows)
{
    ASSERT_NE(list, nullptr);
    QAbstractButton *generate = awaitAction(list, u"generateTransactions"_s);
    ASSERT_NE(generate, nullptr) << "no \"generateTransactions\" action";
    click(generate);
    // The rows are looked up afresh on each poll, as the view or its model can come after the
    // page.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QAbstractItemView *rows = groupRows(list);
            return rows && rows->model() && rows->model()->rowCount() >= atLeastRows;
        },
        waitLimitMs))
        << "the group list did not show its groups";
    // The groups have settled in view: their action shows.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return actionButton(list, u"mapFields"_s) != nullptr; }, waitLimitMs))
        << "the group list did not settle";
}

void tapGroup(QWidget *list, int row)
{
    QAbstractItemView *rows = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            rows = groupRows(list);
            // Group 0 needs a row count of at least 1, hence "greater than".
            return rows && rows->model() && rows->model()->rowCount() > row;
        },
        waitLimitMs))
        << "the group list did not show group " << row;
    // Nothing is scrolled here, so the group must already lie within the viewport.
    const QRect card = rows->visualRect(rows->model()->index(row, 0));
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, card.center());
}

// `columnMark` is the start of a button's text and picks the column; `label` is the full text of
// the button to press in it. "ShipmentActionButton" finds the column,
// "ShipmentActionButtonTransit" the action.
void pressAction(const QWidget *within, const QString &columnMark, const QString &label)
{
    ASSERT_NE(within, nullptr);
    const auto column = [&]() -> QWidget * {
        for (QWidget *candidate : within->findChildren<QWidget *>()) {
            if (!candidate->inherits("QorActionButtonsColumn") || !candidate->isVisible())
                continue;
            if (visibleChild<QAbstractButton>(candidate, "QorActionButton",
                    [&](QAbstractButton *button) { return button->text().startsWith(columnMark); }))
                return candidate;
        }
        return nullptr;
    };
    QWidget *found = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (found = column()) != nullptr; }, waitLimitMs))
        << "no column offers " << columnMark.toStdString();
    QAbstractButton *action = nullptr;
    const auto offered = [&] { return (action = actionButton(found, label)) != nullptr; };
    // An action not offered within a second is taken to be folded away, and the column is unfolded
    // once. An action that shows in time is pressed without touching the fold.
    if (!QTest::qWaitFor(offered, 1000)) {
        auto *unfold = visibleChild<QAbstractButton>(found, "RotatingIconButton");
        ASSERT_NE(unfold, nullptr)
            << "no way to unfold the actions of " << columnMark.toStdString();
        click(unfold);
    }
    ASSERT_TRUE(QTest::qWaitFor(offered, waitLimitMs))
        << "the column of " << columnMark.toStdString() << " does not offer "
        << label.toStdString();
    // `action` is the button found by the last call of `offered`, and this same one is clicked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return action->isEnabled(); }, waitLimitMs))
        << label.toStdString() << " stays disabled";
    click(action);
}

void pressShipmentAction(const QWidget *comparison, const QString &label)
{
    pressAction(comparison, u"ShipmentActionButton"_s, label);
}

// Create it before the click that opens the question: a modal box's exec() holds up the test's
// code, but its event loop still fires this timer. It answers one box and then stops.
QuestionAnswerer::QuestionAnswerer(QMessageBox::StandardButton answer)
{
    _poll.setInterval(10);
    QObject::connect(&_poll, &QTimer::timeout, [this, answer] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        // Stopped before the click, so that events handled during the click can't bring the timer
        // back in.
        _poll.stop();
        _asked = box->text() + u' ' + box->informativeText();
        // A box without the wanted button is left open, though its text has been recorded.
        if (QAbstractButton *button = box->button(answer))
            button->click();
    });
    _poll.start();
}

// isVisible() stays true for a widget that is scrolled aside, so this checks whether its centre
// lies inside the nearest PageView. In one 400 wide, a centre at x = 600 gives false.
bool inViewport(const QWidget *widget)
{
    for (const QWidget *strip = widget; strip; strip = strip->parentWidget()) {
        if (strip->inherits("PageView"))
            return strip->rect().contains(widget->mapTo(strip, widget->rect().center()));
    }
    // Without a PageView around it nothing can be scrolled aside here, so any widget counts as
    // inside; null gives false.
    return widget != nullptr;
}

} // namespace app_test
