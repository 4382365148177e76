// The shipment detail on screen at scale: a drafted shipment of 200 content lines holding 2,000
// unique ids, against 5,000 relations. Opening the detail (the model initialised with the
// shipment and the views built, to the first painted frame; goal 150 ms), one field edit's
// refresh (a text field set while editing, to the next painted frame; goal 16 ms) and one
// keystroke in the sender's relation search (goal 16 ms), each as median and worst of several
// rounds. With --shots DIR it saves pictures of a small shipment read and edited instead.
//
//   QT_QPA_PLATFORM=offscreen build/bin/shipment_detail_bench
//   xvfb-run -a -s "-screen 0 1600x1000x24" build/bin/shipment_detail_bench --shots /tmp/detail
#include "../common/relation_workload.h"

#include <qor_shipments/action_buttons_column.h>
#include <qor_shipments/shipment_detail_column.h>
#include <qor_shipments/shipment_detail_model.h>
#include <qor_shipments/transaction_detail.h>

#include <qor_buttons/action_button.h>
#include <qor_buttons/action_buttons_column.h>
#include <qor_editors/notifier.h>
#include <qor_entities/json.h>
#include <qor_inputs/text_editing_controller.h>
#include <qor_interfaces/app_data_model_interface.h>
#include <qor_interfaces/app_settings_model_interface.h>
#include <qor_language/localized_language_model.h>
#include <qor_themes/material_icons.h>
#include <qor_transaction_relations/detail/complex_address.h>
#include <qor_transaction_relations/relations_model.h>
#include <settings/camel_case.h>
#include <view_framework/scope.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using namespace qor_shipments;

namespace {

// No texts are loaded; the Host's language model is also given a callback that turns a key into
// camel case.
QCoro::Task<Json> noTranslations(QLocale)
{
    co_return Json::object();
}

// Loading and reloading finish at once and fetch nothing. The relations are put in by the Host's
// constructor instead.
class BenchAppData final : public AppDataModelInterface
{
public:
    QCoro::Task<> initAppData(const QString &, const QString &) override { co_return; }
    QCoro::Task<> reloadAppData(const QString &) override { co_return; }
};

// Fixed answers for what the views may ask. No language model is built here, because the Host
// publishes its own.
class BenchSettings final : public AppSettingsModelInterface
{
public:
    QColor sourceColor() const override { return QColor(0x1B, 0x5E, 0x20); }
    std::unique_ptr<LocalizedLanguageModel> buildLanguageModel() override { return nullptr; }
    QColor statusColor(TransactionStatuses) const override { return Qt::black; }
    QString localeDisplayName(const QLocale &locale) const override { return locale.name(); }
};

// Picked with i % 8 in makeShipment(), so the length and that 8 go together.
const char *const itemNames[] = {"Euro pallet", "Plastic crate 600x400", "Roll container",
    "Block pallet", "Half pallet", "Dolly", "Trolley", "Box pallet"};

// A shipment with `lines` content lines sharing `uids` unique ids evenly.
Transaction makeShipment(
    const char *status, int lines, int uids, bool sample, bool withSender = true)
{
    // The fields shared by each bench shipment; status, sender and content are settled below from
    // the arguments.
    Json record = Json::parse(R"({
        "_id": "shp-bench", "qord": "SH4821", "updatedAt": "2024-05-06T13:45:12Z",
        "type": "INBOUND", "name": "", "date": "05-03-2024", "number": "SHP-48211",
        "cmrbol": "CMR 2024-00917", "note": "Deliver at dock 3 before noon",
        "orderNumber": "PO-2024-00917", "amount": 1250,
        "sender": {"company": {"_id": "C2", "name": "Cedar Logistics 2"},
                   "location": {"_id": "L2-0", "name": "Dock Antwerp", "city": "Antwerp"}},
        "receiver": {"company": {"_id": "C7", "name": "Harbour Logistics 7"},
                     "location": {"_id": "L7-0", "name": "Store Rotterdam", "city": "Rotterdam"}},
        "transporter": {"company": "C13", "location": "L13-0", "_id": "tr-bench"},
        "_me": {"can": {"delete": true, "toTransit": true, "complete": true, "correct": true}}
    })");
    record["status"] = status;
    // Removing the key altogether leaves the shipment without a sender, which measure() relies on
    // to get a chooser it can search in.
    if (!withSender)
        record.erase("sender");
    Json content = Json::array();
    // A remainder is dropped: 2000 ids over 200 lines give 10 each, and 24 over 4 give 6 each.
    // Zero lines give 0 instead of a division by zero.
    const int perLine = lines > 0 ? uids / lines : 0;
    for (int i = 0; i < lines; ++i) {
        const int kind = i % 8;
        const std::string id = "itm-" + std::to_string(i);
        Json codes = Json::array();
        for (int u = 0; u < perLine; ++u)
            codes.push_back(std::to_string(100000 + i * perLine + u));
        // With sample set, items keep the plain names, which look natural in pictures but repeat
        // after 8 lines. Otherwise the line number is added, as in "Dolly 13", so that no two
        // names are alike.
        Json line = {{"_id", "ln-" + std::to_string(i)},
            {"item",
                {{"_id", id},
                    {"name",
                        sample ? std::string(itemNames[kind])
                               : std::string(itemNames[kind]) + " " + std::to_string(i)},
                    {"coreItem",
                        {{"_id", "ci-" + std::to_string(kind)}, {"name", itemNames[kind]}}}}},
            {"quantity", perLine}, {"uniqueIds", codes}};
        content.push_back(line);
    }
    record["content"] = content;
    return Transaction::fromJson(record, ApiResources::shipment);
}

// The shipment is taken by value and moved on into the model. The model is a reference and must
// live until the task ends, which start() ensures by waiting for it.
QCoro::Task<> open(ShipmentDetailModel &model, Transaction transaction, bool editing)
{
    co_await model.initModel(Template::placeholder(), std::move(transaction), editing);
}

// The models a host publishes above the detail, and the window it shows in.
struct Host
{
    explicit Host(int relations)
        : language(
            &noTranslations,
            [](const QString &key, const TranslationParams &) { return camelCase(key); },
            [] { return QList<QLocale> {QLocale(QLocale::English)}; })
    {
        // Made once per Host, so the cost of generating relations is not part of the timed
        // openings.
        appData.setRelations(bench::makeRelations(relations));
    }

    // Call close() before starting again: assigning a new model destroys the old one, and a window
    // still open would be left with views on a model that is gone.
    void start(const Transaction &shipment, bool editing)
    {
        model = std::make_unique<ShipmentDetailModel>(
            u"L7-0"_s, [](const Transaction &) {}, [](const Template &) {}, [](const Template &) {},
            u"bench-token"_s);
        // Blocks until the model is initialised, so the views built below meet a filled model.
        QCoro::waitFor(open(*model, shipment, editing));
        window = std::make_unique<QWidget>();
        window->resize(1600, 1000);
        Scope *scope = Scope::of(window.get());
        scope->publish<ShipmentDetailModel>(model.get());
        // The same model is published under a second type, so a view can ask for either one.
        scope->publish<qor_transactions::TransactionDetailModel>(model.get());
        scope->publish<AppDataModelInterface>(&appData);
        scope->publish<AppSettingsModelInterface>(&settings);
        scope->publish<LanguageModel>(&language);
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        // Built after everything is published, since its views look for the models in the window's
        // scope. The window owns it.
        detail = new QorTransactionDetail(window.get());
        layout->addWidget(detail);
        window->show();
    }

    // Delivers queued events and then paints at once, which ends one measured frame without
    // waiting for timers.
    void frame() const
    {
        QCoreApplication::sendPostedEvents();
        window->repaint();
    }

    void close()
    {
        // Views go before the model they use. Objects marked with deleteLater() would normally
        // wait for the event loop, so their deletion is forced here, keeping one round's leftovers
        // out of the next. Afterwards detail points to a destroyed widget until start() sets it
        // again.
        window.reset();
        model.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // These are declared before the model and the window, so they are destroyed after them, and
    // the published pointers stay valid for as long as the views exist.
    LocalizedLanguageModel language;
    BenchAppData appData;
    BenchSettings settings;
    std::unique_ptr<ShipmentDetailModel> model;
    std::unique_ptr<QWidget> window;
    QorTransactionDetail *detail = nullptr;
};

double ms(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// Sorts its own copy. The list must not be empty, as it is indexed without a check. For 5 rounds
// the median is index 2; for 20 it is index 10, the upper of the two middle values.
void report(const char *what, std::vector<double> times, double goal)
{
    std::sort(times.begin(), times.end());
    std::printf("%-58s median %7.2f ms, worst %7.2f ms (goal %.0f ms, %zu rounds)\n", what,
        times[times.size() / 2], times.back(), goal, times.size());
}

// Takes the first address found anywhere below the left column as the sender's. The result belongs
// to that widget, so it is valid only while the detail is open, and it is null when there is no
// address.
qor_transaction_relations::RelationsModel *senderChooser(QorTransactionDetail *detail)
{
    const auto addresses
        = detail->leftColumn()->findChildren<qor_transaction_relations::ComplexAddress *>();
    return addresses.isEmpty() ? nullptr : addresses.first()->relationsModel();
}

void measure()
{
    Host host(5000);
    // No sender yet, so the sender's chooser shows its company list to search in.
    const Transaction shipment = makeShipment("DRAFT", 200, 2000, false, false);
    std::printf("shipment: %lld content lines, %d unique ids; %lld relations\n",
        qlonglong(shipment.content().size()), 2000,
        qlonglong(host.appData.getRelations(true).size()));

    std::vector<double> opening;
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer timer;
        timer.start();
        // The timing covers creating and initialising the model as well as building the views, up
        // to the first painted frame.
        host.start(shipment, true);
        host.frame();
        opening.push_back(ms(timer));
        // The fifth round stays open because the edits and keystrokes below work on it. The 4 has
        // to follow the number of rounds.
        if (round < 4)
            host.close();
    }
    // Let the cross-fades and the start timers settle before the edits.
    QTest::qWait(800);

    // One timer serves both lists: editRefreshes is read when setFieldValue() returns and edits
    // after the frame, so the first time is always part of the second.
    std::vector<double> edits;
    std::vector<double> editRefreshes;
    for (int round = 0; round < 20; ++round) {
        QElapsedTimer timer;
        timer.start();
        // Each round sets a new number, SHP-0 to SHP-19, so no edit repeats the value already
        // there.
        host.model->setFieldValue(EditorElements::additionalFields, EditFields::number,
            qor_editors::makeTextController(u"SHP-%1"_s.arg(round)));
        editRefreshes.push_back(ms(timer));
        host.frame();
        edits.push_back(ms(timer));
    }

    std::vector<double> keystrokes;
    auto *chooser = senderChooser(host.detail);
    const QString typed = u"harbour 42"_s;
    if (chooser) {
        // Three rounds of 10 growing prefixes give 30 timings.
        for (int round = 0; round < 3; ++round) {
            for (int i = 1; i <= typed.size(); ++i) {
                QElapsedTimer timer;
                timer.start();
                chooser->searchController()->setText(typed.left(i));
                host.frame();
                keystrokes.push_back(ms(timer));
            }
            // Clearing is not timed; it makes the next round start from an empty field.
            chooser->searchController()->setText(QString());
            host.frame();
        }
    }

    report("open the detail to its first frame", opening, 150);
    report("one text field set while editing, to the next frame", edits, 16);
    report("  of which the views' refresh before painting", editRefreshes, 16);
    // report() needs at least one time, so a missing chooser gets a message instead.
    if (keystrokes.empty())
        std::printf("the sender's relation chooser was not found\n");
    else
        report("one keystroke in the sender's relation search", keystrokes, 16);
}

// The wait lets the event loop run, so animations can finish before the picture is taken.
void shoot(QWidget *window, const QString &dir, const QString &name)
{
    QTest::qWait(900);
    const QString path = dir + u'/' + name + u".png"_s;
    window->grab().save(path);
    std::printf("wrote %s\n", qPrintable(path));
}

void expand(QorTransactionDetail *detail)
{
    QorActionButtonsColumn *buttons = detail->actionButtons()->buttons();
    // The buttons may appear only after events have run, so this waits up to 2 seconds for the
    // first one. If none comes, it says so and goes on.
    if (!QTest::qWaitFor([&] { return buttons->buttonCount() > 0; }, 2000))
        std::printf("no action buttons shown\n");
    // toggle() on a column already open would close it.
    if (!buttons->isExpanded())
        buttons->toggle();
}

void takeShots(const QString &dir)
{
    QDir().mkpath(dir);
    Host host(50);
    // 24 ids over 4 lines give 6 each, opened for reading.
    host.start(makeShipment("NEW", 4, 24, true), false);
    expand(host.detail);
    shoot(host.window.get(), dir, u"01_reading_expanded"_s);
    // Waits for the action to finish, so the second picture shows its result. The buttons are
    // expanded again afterwards, in case the action changed them.
    QCoro::waitFor(host.model->executeAction(TransactionActions::correct, nullptr));
    expand(host.detail);
    shoot(host.window.get(), dir, u"02_editing_expanded"_s);
    // Needed before the second start(), which replaces the model.
    host.close();
    host.start(makeShipment("DRAFT", 4, 24, true), true);
    expand(host.detail);
    shoot(host.window.get(), dir, u"03_draft_editing"_s);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    loadApplicationFonts();
    QTemporaryDir support;
    // Points the language model at a temporary directory before any Host exists, so the bench
    // works apart from a user's own support files. The directory is deleted when main returns.
    LocalizedLanguageModel::setApplicationSupportDirectory(support.path());
    const QStringList args = app.arguments();
    const qsizetype shots = args.indexOf(u"--shots"_s);
    // Without a directory after --shots, the measurement runs instead.
    if (shots >= 0 && shots + 1 < args.size()) {
        takeShots(args[shots + 1]);
        return 0;
    }
    measure();
    return 0;
}
