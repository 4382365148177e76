// The item contents at scale: a shipment of 200 content lines over 8 core items holding 2,000
// unique ids. Opening the contents block (the controller's list built and painted; goal 100 ms),
// one quantity edit's refresh (a quantity text changed while editing, to the next painted frame;
// goal 16 ms) and 2,000 typed codes validated against the item's unique-id ranges (goal 20 ms),
// each as median and worst of several rounds. With --shots DIR it saves pictures of the content
// element read and edited instead.
//
//   QT_QPA_PLATFORM=offscreen build/bin/item_contents_bench
//   xvfb-run -a -s "-screen 0 1600x1000x24" build/bin/item_contents_bench --shots /tmp/contents
#include <qor_editor_parts/register_views.h>

#include <qor_editors/builder/editor_element.h>
#include <qor_editors/notifier.h>
#include <qor_entities/item_contents.h>
#include <qor_entities/json.h>
#include <qor_inputs/text_editing_controller.h>
#include <qor_item_contents/detail_model.h>
#include <qor_item_contents/item_contents_controller.h>
#include <qor_item_contents/list.h>
#include <qor_language/qor_language.h>
#include <qor_themes/material_icons.h>
#include <view_framework/scope.h>

#ifdef ITEM_CONTENTS_BENCH_WITH_SCANNER
#include <qor_barcode_scanners/scanner_model.h>
#endif

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>
#include <vector>

using namespace Qt::StringLiterals;
using qor_editors::EditorValue;
using qor_editors::QorEditorModel;
using qor_item_contents::QorItemContentsController;

namespace {

// itemRecord() picks from this table with index % 8, so its length and that 8 must change
// together.
const char *const coreNames[] = {"Euro pallet", "Plastic crate 600x400", "Roll container",
    "Block pallet", "Half pallet", "Dolly", "Trolley", "Box pallet"};

// Builds one item as JSON. The index fixes both name and core item: index 11 gives kind 3, so the
// item is "Block pallet 11" under core item "ci-3". Items whose indexes differ by a multiple of 8
// share a core item, which spreads 200 lines over 8 groups of 25.
Json itemRecord(int index, bool withRange)
{
    const int kind = index % 8;
    Json record = {{"_id", "itm-" + std::to_string(index)},
        {"name", std::string(coreNames[kind]) + " " + std::to_string(index)},
        {"coreItem", {{"_id", "ci-" + std::to_string(kind)}, {"name", coreNames[kind]}}}};
    // Only the typed-codes bench asks for ranges. One is purely numeric and the other has a
    // prefix, so validation meets both forms.
    if (withRange) {
        record["itemPreferences"]
            = Json::array({{{"_id", "r1"}, {"idFrom", "100000"}, {"idTo", "199999"}},
                {{"_id", "r2"}, {"idFrom", "PAL-0000"}, {"idTo", "PAL-9999"}}});
    }
    return record;
}

// `lines` content lines sharing `uids` unique ids evenly.
QList<ItemContents> makeLines(int lines, int uids)
{
    QList<ItemContents> result;
    // Integer division drops any remainder: 2000 ids over 200 lines give 10 each, while 20 over 6
    // would give 3 each and only 18 in all. The test keeps zero lines from dividing by zero.
    const int perLine = lines > 0 ? uids / lines : 0;
    for (int i = 0; i < lines; ++i) {
        Json codes = Json::array();
        for (int u = 0; u < perLine; ++u)
            codes.push_back(std::to_string(100000 + i * perLine + u));
        // The quantity equals the number of ids, so each line starts out consistent.
        const Json line = {{"_id", "ln-" + std::to_string(i)}, {"item", itemRecord(i, false)},
            {"quantity", perLine}, {"uniqueIds", codes}};
        result.append(ItemContents::fromDynamic(line));
    }
    return result;
}

// A language model that needs no translation files: its loader answers an empty object, it lists
// no locales, and translate() makes the text from the key itself.
class PlainLanguage final : public LanguageModel
{
public:
    PlainLanguage()
        : LanguageModel([](QLocale) -> QCoro::Task<Json> { co_return Json::object(); },
            [] { return QList<QLocale>(); })
    { }
    [[nodiscard]] QString translate(const QString &key, const TranslateArgs &args) const override
    {
        // Takes what follows the last dot and turns underscores into spaces, so
        // "relations.company_list" reads "company list", or "Company list" when capitalised. A key
        // without a dot is used whole. An empty text has no first letter to change, hence the
        // check below.
        QString text = key.section(u'.', -1).replace(u'_', u' ');
        if (args.capitalize && !text.isEmpty())
            text[0] = text[0].toUpper();
        return text;
    }
};

// The host of one shipment's contents: its lines, the editor model over them and the window.
struct Host
{
    // The callbacks below capture this, so a Host has to stay at one address. The declared
    // destructor and the unique_ptr members already rule out moving and copying it.
    explicit Host(QList<ItemContents> initial)
        : lines(std::move(initial))
    {
        using E = EditorElements;
        using F = EditFields;
        // Only two answers depend on the Host's state: the lines for the itemContents field, and
        // whether that field is being edited. The other callbacks return fixed or empty values,
        // and setFieldValue drops what it is given, so edits reach the lines through the
        // controller instead.
        editor = std::make_unique<QorEditorModel>(QorEditorModel::Host {
            .getCurrentFieldValue = [](E, F) { return QString(); },
            .getFieldValue =
                [this](E, F field) {
                    return field == F::itemContents ? EditorValue(lines) : EditorValue();
                },
            .getFieldChoices = [](E, F) { return QList<DataValue>(); },
            .getPreviousFieldValue = [](E, F) { return QString(); },
            .getRelations = [](bool) { return QList<Relation>(); },
            .hasHistory = [](E, F) { return false; },
            .isEditingField = [this](E, F field) { return editing && field == F::itemContents; },
            .isDefaultField = [](E, F) { return false; },
            .isVisibleContent = [](E) { return true; },
            .persistRelation = [](Relation) -> QCoro::Task<> { return done(); },
            .storeElementToMap = [](E) {},
            .setFieldValue = [](E, F, const EditorValue &) {},
            .toggleField = [](E, F) {},
        });
        // The controller reads the current or previous lines through the first callback, gets the
        // items in line order from the second, and hands changed lines back through the third.
        controller = std::make_unique<QorItemContentsController>(
            [this](bool isPrevious) { return isPrevious ? previous : lines; },
            [this] {
                QList<Item> items;
                // as_const keeps the loop from detaching the shared list, which would copy it.
                for (const ItemContents &line : std::as_const(lines))
                    items.append(line.item());
                return items;
            },
            // Stored and announced, as the shipment's model does: the element builds again.
            [this](const QList<ItemContents> &stored) {
                // The lines must be replaced before listeners are told, because they read them
                // back through getFieldValue and would otherwise build from the old ones.
                lines = stored;
                editor->notifyListeners();
            });
        window = std::make_unique<QWidget>();
        window->resize(1100, 1000);
        // The scope is handed plain pointers while the Host keeps ownership, so the models have to
        // outlive the window.
        Scope *scope = Scope::of(window.get());
        scope->publish<QorEditorModel>(editor.get());
        scope->publish<QorItemContentsController>(controller.get());
        scope->publish<LanguageModel>(&language);
        new QVBoxLayout(window.get());
    }
    ~Host()
    {
        // The window goes first, while the models its views use still exist. The controller is
        // disposed of next, and the members then go in reverse order, the controller before the
        // editor that its store callback calls.
        window.reset();
        controller->dispose();
    }
    // A task that finishes at once, for the callback that has to return one.
    static QCoro::Task<> done() { co_return; }

    QList<ItemContents> lines;
    QList<ItemContents> previous;
    // Read anew whenever isEditingField is called. Changing it tells nobody, so a block already on
    // screen also needs notifyListeners().
    bool editing = false;
    PlainLanguage language;
    std::unique_ptr<QorEditorModel> editor;
    std::unique_ptr<QorItemContentsController> controller;
    std::unique_ptr<QWidget> window;
};

// Pending events, such as layout requests, are handled first. repaint() then paints at once where
// update() would only schedule it, so a timer read afterwards includes the painting.
void paint(QWidget *window)
{
    QApplication::processEvents();
    window->repaint();
}

struct Stats
{
    double median = 0;
    double worst = 0;
};

// Takes a copy, so the caller's order survives the sort. The list must not be empty. With 7 rounds
// the median is index 3, the true middle; an even count would give the upper of the two middle
// values.
Stats stats(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.back()};
}

// Only the median is held against the goal: a median of 15 ms with a worst of 30 ms still counts
// as met for a goal of 16 ms.
void report(const char *what, const Stats &s, double goal)
{
    std::printf("%-52s median %7.2f ms  worst %7.2f ms  goal %5.0f ms  %s\n", what, s.median,
        s.worst, goal, s.median <= goal ? "met" : "MISSED");
}

// Times building the view, adding it to the layout, showing the window and painting it. The Host
// is made beforehand, so its set-up is not in the figure.
double openContents(Host &host)
{
    QElapsedTimer timer;
    timer.start();
    QWidget *view = qor_editors::editorElementBuilder(
        2, u"shipment_"_s, EditorElements::content, false, host.window.get());
    host.window->layout()->addWidget(view);
    host.window->show();
    paint(host.window.get());
    return double(timer.nsecsElapsed()) / 1e6;
}

void benchOpen(const QList<ItemContents> &lines)
{
    std::vector<double> rounds;
    for (int i = 0; i < 7; ++i) {
        // A new Host for each round means each opening builds its view in a new window with new
        // models. Its construction and destruction fall outside the timed part.
        Host host(lines);
        rounds.push_back(openContents(host));
    }
    report("open the contents block (200 lines, 2,000 ids)", stats(rounds), 100);
}

void benchQuantityEdit(const QList<ItemContents> &lines)
{
    Host host(lines);
    // Set before opening, so the block is built in its editing state and needs no notification.
    host.editing = true;
    openContents(host);
    std::vector<double> rounds;
    for (int i = 0; i < 15; ++i) {
        // The line's detail model is the one its block shows.
        auto *model = host.controller->getDetailModel(u"ci-3"_s);
        const QString id = u"ln-3"_s;
        TextEditingController *text = model->getValueEditor(id);
        QElapsedTimer timer;
        timer.start();
        // The text alternates between 11 and 10. Lines start at 2000 / 200 = 10 units, so the
        // first round is a real change too, and no round sets the text it already has.
        text->setText(QString::number(10 + (i % 2 == 0 ? 1 : 0)));
        paint(host.window.get());
        rounds.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    report("one quantity edit's refresh", stats(rounds), 16);
    // The last edit set 11: the host must hold it, or nothing was measured.
    std::printf("  (the edited line now holds %lld units)\n",
        qlonglong(host.lines.at(3).getQuantity({.excludeInternal = false})));
}

void benchTypedCodes()
{
#ifdef ITEM_CONTENTS_BENCH_WITH_SCANNER
    // The line starts with no unique ids and quantity 0, and its item carries both ranges.
    const ItemContents line = ItemContents::fromDynamic(
        Json {{"_id", "ln-typed"}, {"item", itemRecord(0, true)}, {"quantity", 0}});
    QStringList codes;
    // The codes come in fours: i = 4 gives " PAL-0004 " with a space at each end, i = 5 gives
    // 100005, i = 6 gives 900006, which lies in neither range, and i = 7 gives 100005 again.
    for (int i = 0; i < 2000; ++i) {
        // Half inside a range, a quarter of each kind outside, a few repeats.
        if (i % 4 == 0)
            codes.append(u" PAL-%1 "_s.arg(i % 10000, 4, 10, QLatin1Char('0')));
        else if (i % 4 == 1)
            codes.append(QString::number(100000 + i));
        else if (i % 4 == 2)
            codes.append(QString::number(900000 + i));
        else
            codes.append(QString::number(100000 + i - 2));
    }
    std::vector<double> rounds;
    qsizetype accepted = 0;
    for (int i = 0; i < 9; ++i) {
        // A fresh model each round, so ids taken in one round cannot count as repeats in the next.
        qor_barcode_scanners::SingleItemUidScannerModel model([line] { return line; });
        QElapsedTimer timer;
        timer.start();
        model.validateCodes(codes);
        rounds.push_back(double(timer.nsecsElapsed()) / 1e6);
        // Read after the time is taken. The count printed at the end is that of the last round.
        accepted = model.uidList().size();
    }
    report("2,000 typed codes against the item's ranges", stats(rounds), 20);
    std::printf("  (%lld of 2000 accepted)\n", qlonglong(accepted));
#else
    std::printf("2,000 typed codes: the unique-id scanner is not built\n");
#endif
}

int shots(const QString &folder)
{
    QDir().mkpath(folder);
    Host host(makeLines(6, 18));
    // Six lines with 18 ids hold 3 each, and the previous ones 2 each, so current and previous
    // contents differ. This is set before the view is built, so the first picture can already use
    // it.
    host.previous = makeLines(6, 12);
    openContents(host);
    QTest::qWait(400);
    host.window->grab().save(folder + u"/contents_read.png"_s);
    host.editing = true;
    // The flag alone changes nothing on screen; this makes the listeners ask isEditingField again.
    host.editor->notifyListeners();
    QTest::qWait(400);
    host.window->grab().save(folder + u"/contents_edit.png"_s);
    std::printf("pictures in %s\n", qPrintable(folder));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    loadApplicationFonts();
    // Has to run before a bench or a picture asks for the content element.
    qor_editor_parts::registerEditorPartViews();
    const QStringList args = app.arguments();
    const qsizetype shotsAt = args.indexOf(u"--shots"_s);
    // Without a directory after it, --shots is ignored and the benches run.
    if (shotsAt >= 0 && shotsAt + 1 < args.size())
        return shots(args.at(shotsAt + 1));

    const QList<ItemContents> lines = makeLines(200, 2000);
    benchOpen(lines);
    benchQuantityEdit(lines);
    benchTypedCodes();
    return 0;
}
