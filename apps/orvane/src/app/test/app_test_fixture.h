#pragma once

// What every test of the application module needs: the module loaded by the engine as the host
// loads it, with the platform plugins, against a stand-in of the service of its own, and the
// steps a user takes through its widgets.
//
// The module carries its own copy of the kit, so its classes are told apart here by their
// class names and object names, never by a cast to this program's copy of them.

#include <local_service_test/local_service_process.h>
#include <orvane_engine/qt_embedding.h>

#include <QByteArray>
#include <QMessageBox>
#include <QModelIndex>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>

class QAbstractButton;
class QAbstractItemView;
class QLineEdit;
class QListView;
class QWidget;

// libxlsxwriter's workbook, for the sheet writer below.
struct lxw_workbook;

namespace app_test {

inline constexpr int waitLimitMs = 20000;

/// The module as the build lays it out beside the host.
[[nodiscard]] EngineProject appProject();

/// The page on top of the frame's navigator; pages below it and pages on their way out are
/// not what the user sees.
[[nodiscard]] QWidget *topPage(QWidget *view);
/// The first visible widget of that class on the top page.
[[nodiscard]] QWidget *shownOnTopPage(QWidget *view, const char *className);
/// Waits until shownOnTopPage() finds a widget of that class; it, or nullptr when none came.
[[nodiscard]] QWidget *awaitShown(QWidget *view, const char *className);
[[nodiscard]] QStringList labelTexts(const QWidget *widget);
/// The text a widget shows, whichever kit's copy it comes from: labels, fields and the kit's
/// painted labels all carry it as their "text" property.
[[nodiscard]] QString shownText(const QWidget *widget);
/// Every text shown (visible) inside `within`, in the order of the widget tree.
[[nodiscard]] QStringList shownTexts(const QWidget *within);
void click(QAbstractButton *button);
/// A left click in the middle of any widget, delivered to the widget itself.
void tap(QWidget *widget);
/// Types the PIN on the keypad's digit keys, which are labelled with their digit.
void enterPin(QWidget *keypad, const QString &pin);

// The workbook's headers, none of them a field's own name, so each is assigned by hand.
struct ColumnCase
{
    const char *field;
    const char *header;
};
inline constexpr std::array<ColumnCase, 10> columns {{
    {"id", "Shipment no"},
    {"sender", "From"},
    {"receiver", "To"},
    {"type", "Kind"},
    {"status", "State"},
    {"date", "Shipped on"},
    {"content", "Article"},
    {"initialQuantity", "Amount"},
    {"condition", "Quality"},
    {"balance", "Account"},
}};

/// A line of a shipment's content as the service stores it: the item, its count and condition,
/// on the balance.
[[nodiscard]] nlohmann::ordered_json lineOf(
    const char *item, int quantity, const char *status = "WHOLE");

/// A workbook row in the order of `columns`.
using Row = std::array<const char *, columns.size()>;

/// Two groups received at Northway Depot whose every value the demo data names, so no value
/// waits for the user: SH-1 on 5 March 2024, SH-2 on the day after.
inline constexpr std::array<Row, 2> knownGroups {{
    {"SH-1", "Greenfield Naaldwijk", "Northway Depot", "inboundShipment", "created", "05-03-2024",
        "Euro pallet", "10", "whole", "balance"},
    {"SH-2", "Greenfield Delft", "Northway Depot", "inboundShipment", "created", "06-03-2024",
        "Euro pallet", "5", "whole", "balance"},
}};

/// The first of `knownGroups`, and a second group whose article, "Gizmo box", is one the demo
/// data does not know: it waits for the user, who may enter it as a new item.
inline constexpr std::array<Row, 2> unknownArticleRows {{
    knownGroups[0],
    {"SH-2", "Greenfield Delft", "Northway Depot", "inboundShipment", "created", "06-03-2024",
        "Gizmo box", "5", "whole", "balance"},
}};

/// The number of the first shipment seedOwnLocationShipments() seeds with its default prefix.
inline constexpr const char *seededNumber = "OWN-IN-0";

/// Groups the demo user's own location receives (the day, type and receiver of the shipments
/// seedOwnLocationShipments() seeds by default) and sends.
inline constexpr std::array<Row, 2> ownLocationRows {{
    {"SH-1", "Greenfield Naaldwijk", "Harbor Rotterdam", "inboundShipment", "created", "05-03-2024",
        "Euro pallet", "10", "whole", "balance"},
    {"SH-2", "Harbor Rotterdam", "Greenfield Delft", "outboundShipment", "created", "06-03-2024",
        "Euro pallet", "5", "whole", "balance"},
}};

/// Writes a workbook of one sheet of that name: the headers of `columns`, then the rows.
[[nodiscard]] bool writeWorkbook(
    const QString &path, std::span<const Row> rows, const char *sheet = "Inbound");
/// The same sheet in a workbook being written, for workbooks of several sheets.
void writeSheet(lxw_workbook *workbook, const char *name, std::span<const Row> rows);

/// The card of a file on the home page, dropped there first when `drop` and dropped again until
/// it shows: the home page ignores a drop while it loads its stored files or stores another.
[[nodiscard]] QWidget *cardOf(QWidget *view, const QString &path, bool drop);

/// On the column-mapping screen, gives every field of `columns` its header, through the mapping
/// row and the list of unused headers, and waits until each row shows it.
void mapColumns(QWidget *settings);

/// A file from the desktop dragged in and let go over the view, as the windowing system hands
/// it over; the view's event filters see it as they would a real drop.
void dropFile(QWidget *view, const QString &path);

/// The first visible child of that class name within `within` that `matches`.
template<typename Found>
Found *visibleChild(
    const QWidget *within, const char *className,
    const std::function<bool(Found *)> &matches = [](Found *) { return true; })
{
    if (!within)
        return nullptr;
    for (Found *widget : within->findChildren<Found *>()) {
        if (widget->inherits(className) && widget->isVisible() && matches(widget))
            return widget;
    }
    return nullptr;
}

/// The visible action button of that label (in any case) on the page.
[[nodiscard]] QAbstractButton *actionButton(const QWidget *page, const QString &label);
/// Waits until the page offers that action button; it, or nullptr when it never came.
[[nodiscard]] QAbstractButton *awaitAction(const QWidget *page, const QString &label);
/// Waits for the column mapping that the bar's settings button opens and presses its "map".
void pressMapOnColumnMapping(QWidget *view);
/// Types the number anew into the field `numberField` gives once it is open to typing, then
/// waits until the ingested data offers the shipment's save: the model knows of the change.
void retypeNumber(
    QWidget *view, const std::function<QLineEdit *()> &numberField, const QString &number);
/// The column-mapping screen's row of a field.
[[nodiscard]] QWidget *mappingRow(const QWidget *settings, const QString &field);
/// The header's row in the list of unused headers, if it is there.
[[nodiscard]] std::optional<QModelIndex> headerIndex(QListView *headers, const QString &header);

/// On the ingested data, "generateTransactions", then waits until the group list shows at least
/// that many rows and has settled (its "mapFields" shows).
void generateGroups(QWidget *list, int atLeastRows);
/// The rows of the group list on the ingested data, if it shows.
[[nodiscard]] QAbstractItemView *groupRows(const QWidget *list);
/// Waits until the group list shows that row, then taps the middle of its card (its header's
/// refresh sits at the right end of its top).
void tapGroup(QWidget *list, int row);

/// Presses the action of that label in the column of actions within `within` that offers an
/// action beginning with `columnMark`, unfolding the column when the action is not its main
/// one, once the action is enabled: a column offers its actions only once it has settled after
/// a change.
void pressAction(const QWidget *within, const QString &columnMark, const QString &label);
/// The same in the column of the shipment's own actions on the comparison (the viewer's
/// validate has a column of its own).
void pressShipmentAction(const QWidget *comparison, const QString &label);

/// The preferences and every other per-user file of the run live in a temporary home; the
/// service is the local stand-in with its demo data on a port of its own.
class AppTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    /// Loads the module in an offscreen view of 1280 by 800 with the platform plugins.
    void startApp();
    /// Signs the demo user in, sets and confirms a PIN and waits for the home page.
    void signInToHome();
    /// startApp(), then signInToHome().
    void startSignedIn();
    /// Ends the view and its engine, as closing the window does; the files of the run stay, so
    /// startApp() starts the application again on them.
    void stopApp();
    /// Types the PIN that signInToHome() set on the keypad a later start shows, and waits for
    /// the home page.
    void unlockToHome();

    /// Seeds `count` shipments that a location receives from the user's own location, Greenfield
    /// Naaldwijk, on the day of the first group of the workbooks here, each with these lines;
    /// their ids.
    [[nodiscard]] QStringList seedOwnLocationShipments(const nlohmann::ordered_json &content,
        int count = 1, const char *receiver = "loc-harbor-rotterdam",
        const char *number = "OWN-IN");
    /// The one shipment Northway Depot receives from Greenfield Naaldwijk on the day of the
    /// first group of `knownGroups`, without lines; the ids the service seeded.
    [[nodiscard]] QStringList seedNorthwayShipment();
    /// The server's shipment of the first of `rows` seeded with these lines at the user's own
    /// location, then signed in, the groups of the workbook `fileName` in `files` generated
    /// and the first group tapped; the shipment's path on the service, empty on a failure.
    [[nodiscard]] std::string tapFirstOwnGroup(const nlohmann::ordered_json &content,
        const QTemporaryDir &files, const QString &fileName,
        std::span<const Row> rows = ownLocationRows);

    // The road from the home page into a workbook, each step the one before it and one more.
    // They stop at their first failed step with a fatal failure and give nullptr.

    /// Writes the workbook, drops it, taps its card and waits for the column mapping.
    [[nodiscard]] QWidget *openColumnMapping(const QString &workbook, std::span<const Row> rows);
    /// Then maps every column and presses "map"; the ingested data it opens on.
    [[nodiscard]] QWidget *openIngested(const QString &workbook, std::span<const Row> rows);
    /// Then waits until every value is mapped.
    [[nodiscard]] QWidget *openMapped(const QString &workbook, std::span<const Row> rows);
    /// Then generates the groups and waits until at least that many are listed and settled.
    [[nodiscard]] QWidget *openGroups(
        const QString &workbook, std::span<const Row> rows, int atLeastRows);

    [[nodiscard]] LocalServiceProcess &service() const { return *_service; }
    /// What the service stores at that path, read in a session of the demo user's own.
    [[nodiscard]] nlohmann::ordered_json storedAt(const std::string &path) const;
    /// The number of the shipment stored at that path; "(none)" while the service holds none.
    [[nodiscard]] std::string storedNumberAt(const std::string &path) const;
    /// Stops the stand-in, as a server that is down: nothing listens at its address any more.
    void stopService() { _service.reset(); }

    [[nodiscard]] QWidget *view() const;
    [[nodiscard]] QtEngine *engine() const;
    [[nodiscard]] const QTemporaryDir &home() const { return _home; }

private:
    QTemporaryDir _home;
    std::map<const char *, std::optional<QByteArray>> _savedEnvironment;
    std::unique_ptr<LocalServiceProcess> _service;
    int _argc = 0;
    std::unique_ptr<QtEmbedding> _embedding;
    std::unique_ptr<QtViewController> _controller;
};

// Answers the next question box the application shows with `answer`, as the user would click
// it, and keeps what it asked.
class QuestionAnswerer
{
public:
    explicit QuestionAnswerer(QMessageBox::StandardButton answer);
    [[nodiscard]] bool wasAsked() const { return !_asked.isEmpty(); }
    [[nodiscard]] const QString &question() const { return _asked; }

private:
    QTimer _poll;
    QString _asked;
};

// The viewer's pages sit side by side in a strip that moves: the one shown is the one in the
// viewport, and the others are visible widgets too.
[[nodiscard]] bool inViewport(const QWidget *widget);

} // namespace app_test
