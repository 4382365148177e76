// The editor's views offscreen at real-world scale: an entity editor over 10,000 choices (open:
// building it, its first layout and a full paint; one keystroke in its search box: the filter
// and a repaint of the list), and one notification of its model, which must not rebuild the
// choice rows; then the shipment detail's main element column, one notification of its model
// refreshed and repainted in place, with every widget it made or deleted counted. Prints the
// median and the worst of several rounds against the goals; never fails on them.

#include "common/bench_clock.h"

#include <qor_editors/builder/editor_element.h>
#include <qor_editors/detail/data_value/choices_model.h>
#include <qor_editors/detail/data_value/column.h>
#include <qor_editors/detail/data_value/list_view.h>
#include <qor_editors/detail/entity_editor.h>
#include <qor_editors/editor.h>
#include <qor_editors/notifier.h>

#include <qor_elements/text_search_box.h>
#include <view_framework/scope.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <vector>

using namespace qor_editors;
using namespace Qt::StringLiterals;

namespace {

constexpr int choiceCount = 10'000;
// The first round is reported apart and dropped, leaving 14 for the median, so this must stay at 2
// or more for report to have a value to show.
constexpr int openRounds = 15;
constexpr double openGoalMs = 50.0;
constexpr double keystrokeGoalMs = 16.0;
constexpr double refreshGoalMs = 8.0;

using bench_clock::msSince;

// Takes the values by copy because it sorts them, and needs at least one. For an even count the
// median is the upper of the two middle values: of 14 it is the eighth smallest. The verdict looks
// at the worst value first: with a goal of 16, a median of 12 and a maximum of 20 print "median
// met".
void report(const char *what, std::vector<double> values, double goalMs)
{
    if (qEnvironmentVariableIsSet("EDITOR_BENCH_ALL")) {
        for (double v : values)
            std::printf(" %.2f", v);
        std::printf("\n");
    }
    std::sort(values.begin(), values.end());
    const double median = values[values.size() / 2];
    const double worst = values.back();
    std::printf("%-44s median %7.2f ms  max %7.2f ms  (goal <= %.0f ms: %s)\n", what, median, worst,
        goalMs, worst <= goalMs ? "met" : (median <= goalMs ? "median met" : "missed"));
}

// A host as the value mapper is: every field a text controller, one choice list, nothing else.
struct Host
{
    Host()
    {
        const QStringList kinds {u"Pallet"_s, u"Crate"_s, u"Box"_s, u"Container"_s, u"Tray"_s};
        choices.reserve(choiceCount);
        for (int i = 0; i < choiceCount; ++i) {
            // Choice 7 becomes "Box 00007" with the lower-case text "box 00007 877"; the padding
            // gives all names a number of five digits.
            const QString name
                = u"%1 %2"_s.arg(kinds.at(i % kinds.size())).arg(i, 5, 10, QChar(u'0'));
            choices.append(
                DataValue(u"ci-%1"_s.arg(i), name, (name + u" 87%1"_s.arg(i)).toLower(), false));
        }
        for (EditFields field : {EditFields::coreItem, EditFields::name, EditFields::number})
            texts[field] = makeTextController(u"raw value"_s);
    }

    // The callbacks capture this, so the host must stay alive and in place for as long as the
    // model is used. The storing callbacks do nothing, so no edit comes back to the host through
    // them.
    std::unique_ptr<QorEditorModel> makeModel()
    {
        auto text = [this](EditorElements, EditFields field) -> QString {
            const auto found = texts.find(field);
            return found == texts.end() ? QString() : found->second->text();
        };
        auto value = [this](EditorElements, EditFields field) -> EditorValue {
            const auto found = texts.find(field);
            return found == texts.end() ? EditorValue() : EditorValue(found->second);
        };
        // Returning the list shares its storage, as QList copies only on write, so the 10,000 rows
        // are not duplicated per call.
        auto fieldChoices = [this](EditorElements, EditFields field) {
            return field == EditFields::coreItem ? choices : QList<DataValue>();
        };
        auto no = [](EditorElements, EditFields) { return false; };
        // Designated initializers must keep the order in which QorEditorModel::Host declares its
        // members.
        auto model = std::make_unique<QorEditorModel>(QorEditorModel::Host {
            .getCurrentFieldValue = text,
            .getFieldValue = value,
            .getFieldChoices = fieldChoices,
            .getPreviousFieldValue = [](EditorElements, EditFields) { return QString(); },
            .getRelations = [](bool) { return QList<Relation>(); },
            .hasHistory = no,
            .isEditingField = no,
            .isDefaultField = no,
            .isVisibleContent = [](EditorElements) { return true; },
            .persistRelation = [](Relation) -> QCoro::Task<> { co_return; },
            .storeElementToMap = [](EditorElements) {},
            .setFieldValue = [](EditorElements, EditFields, EditorValue) {},
            .toggleField = [](EditorElements, EditFields) {},
        });
        model->setElementFields(EditorElements::addItem,
            {EditFields::coreItem, EditFields::name, EditFields::number}, false);
        return model;
    }

    QList<DataValue> choices;
    std::map<EditFields, TextControllerHandle> texts;
};

void benchEntityEditor()
{
    // Declaration order matters for teardown: root goes first with its widgets, then the model
    // they read, then the host the model calls into.
    Host host;
    auto model = host.makeModel();
    QWidget root;
    // EntityEditor takes no model argument; it gets the model through this scope, so publishing
    // comes before the first editor.
    Scope::of(&root)->publish<QorEditorModel>(model.get());
    auto *layout = new QVBoxLayout(&root);
    root.resize(1000, 700);
    root.show();
    // Shows and lays out the empty window now, so that this work does not fall into the first
    // timed round.
    QCoreApplication::processEvents();

    std::vector<double> openMs;
    EntityEditor *editor = nullptr;
    for (int round = 0; round < openRounds; ++round) {
        // The previous editor goes, and leftover events are handled, before the timer starts, so
        // teardown is not measured. In the first round the pointer is null and delete does
        // nothing.
        delete editor;
        QCoreApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        editor = new EntityEditor(EditorElements::addItem, 1, QString(), &root);
        layout->addWidget(editor);
        editor->show();
        // Runs the posted layout work inside the measured time; repaint then paints at once
        // instead of queuing a paint.
        QCoreApplication::processEvents();
        root.repaint();
        openMs.push_back(msSince(timer));
    }
    // The first round also pays what a process does once (fonts, theme, style sheets), which the
    // application has paid at start; it is shown apart.
    std::printf("%-44s %7.2f ms\n", "entity editor, 10,000 choices: first open", openMs.front());
    openMs.erase(openMs.begin());
    report("entity editor, 10,000 choices: open", openMs, openGoalMs);

    // The last round's editor is kept for the next two measurements; these pointers end with it at
    // the delete below.
    DataValueListView *list = editor->choiceColumn()->listView();
    QListView *view = list->listView();
    std::vector<double> keyMs;
    // Narrowing, widening back to all and narrowing to nothing: each change refilters.
    const QString typed = u"pallet 0"_s;
    // Eight characters typed and eight removed in three rounds give 48 samples. The backspaces
    // empty the box again, so each round starts from the full list.
    for (int round = 0; round < 3; ++round) {
        for (const QChar c : typed) {
            QElapsedTimer timer;
            timer.start();
            QTest::keyClick(list->searchBox(), c.toLatin1());
            // The viewport is the widget that paints the rows, and a direct repaint keeps the
            // painting inside the timer where update would only queue it.
            view->viewport()->repaint();
            keyMs.push_back(msSince(timer));
        }
        for (qsizetype i = 0; i < typed.size(); ++i) {
            QElapsedTimer timer;
            timer.start();
            QTest::keyClick(list->searchBox(), Qt::Key_Backspace);
            view->viewport()->repaint();
            keyMs.push_back(msSince(timer));
        }
    }
    report("entity editor, 10,000 choices: one keystroke", keyMs, keystrokeGoalMs);

    // Created only after the typing, so resets caused by the filter do not count against the
    // notifications.
    QSignalSpy resets(list->choicesModel(), &QAbstractItemModel::modelReset);
    std::vector<double> notifyMs;
    for (int round = 0; round < 30; ++round) {
        QElapsedTimer timer;
        timer.start();
        // The loop does not process events itself, so the time covers what listeners do within the
        // call plus one repaint, not work they queue.
        model->notifyListeners();
        root.repaint();
        notifyMs.push_back(msSince(timer));
    }
    report("entity editor, 10,000 choices: one notification", notifyMs, keystrokeGoalMs);
    std::printf("%-44s %lld (goal 0)\n", "choice rows rebuilt by the notifications",
        static_cast<long long>(resets.count()));
    delete editor;
}

// The shipment detail's main column: its elements, the fields the detail model gives them and a
// shipment's values, text fields holding texts.
void benchEditorElement()
{
    using E = EditorElements;
    using F = EditFields;
    // A std::map iterates in key order, not as written, so this table only supplies the fields;
    // the order given to the model and the view comes from the elements list below.
    const std::map<E, QList<F>> elementFields {{E::status, {F::status}}, {E::date, {F::date}},
        {E::sender, {F::sender, F::altSender}}, {E::receiver, {F::receiver, F::altReceiver}},
        {E::content, {F::itemContents}},
        {E::additionalFields, {F::cmrBol, F::note, F::number, F::orderNumber}}, {E::cc, {F::cc}},
        {E::transporter, {F::relation}}};
    std::map<F, EditorValue> values;
    // Each text carries its field's number, which keeps the texts distinct. Fields of the table
    // without a value here, such as sender, are answered with an empty value.
    for (F field : {F::cmrBol, F::note, F::number, F::orderNumber, F::purchaseReference,
             F::transportNumber, F::transportStopNumber, F::qord, F::name})
        values[field] = makeTextController(u"ref 2231-%1"_s.arg(int(field)));
    values[F::date] = QDate(2024, 3, 5);

    // Yields text only for a field that exists, holds a text controller and has a non-null handle;
    // the date, stored as a QDate, comes back as an empty string.
    auto text = [&values](EditorElements, EditFields field) -> QString {
        const auto found = values.find(field);
        if (found == values.end())
            return {};
        const auto *controller = std::get_if<TextControllerHandle>(&found->second);
        return controller && *controller ? (*controller)->text() : QString();
    };
    auto value = [&values](EditorElements, EditFields field) -> EditorValue {
        const auto found = values.find(field);
        return found == values.end() ? EditorValue() : found->second;
    };
    auto editing = [](EditorElements, EditFields) { return true; };
    // Together with the other callbacks this gives a mix of states: all fields in editing, one not
    // default, and note alone with history, where the earlier text differs from the current one.
    auto isDefault
        = [](EditorElements, EditFields field) { return field != EditFields::orderNumber; };
    auto model = std::make_unique<QorEditorModel>(QorEditorModel::Host {
        .getCurrentFieldValue = text,
        .getFieldValue = value,
        .getFieldChoices = [](EditorElements, EditFields) { return QList<DataValue>(); },
        .getPreviousFieldValue = [](EditorElements, EditFields) { return u"ref 2230"_s; },
        .getRelations = [](bool) { return QList<Relation>(); },
        .hasHistory = [](EditorElements, EditFields field) { return field == EditFields::note; },
        .isEditingField = editing,
        .isDefaultField = isDefault,
        .isVisibleContent = [](EditorElements) { return true; },
        .persistRelation = [](Relation) -> QCoro::Task<> { co_return; },
        .storeElementToMap = [](EditorElements) {},
        .setFieldValue = [](EditorElements, EditFields, EditorValue) {},
        .toggleField = [](EditorElements, EditFields) {},
    });
    QList<EditorElements> elements;
    for (const auto &[element, fields] : elementFields)
        model->setElementFields(element, fields);
    elements = {E::status, E::date, E::sender, E::receiver, E::content, E::additionalFields, E::cc,
        E::transporter};
    model->setEditorElements(elements);
    model->setTextFields({F::cmrBol, F::note, F::number, F::orderNumber, F::purchaseReference,
        F::transportNumber, F::transportStopNumber});

    QWidget root;
    Scope::of(&root)->publish<QorEditorModel>(model.get());
    auto *layout = new QVBoxLayout(&root);
    auto *editor
        = new QorEditorElement(elements, E::date, u"save"_s, 2, u"shipment_"_s, true, &root);
    layout->addWidget(editor);
    root.resize(1200, 900);
    root.show();
    QCoreApplication::processEvents();
    root.repaint();

    // Collects the elements whose view is still a placeholder, found by comparing view names; the
    // output lists them because the timing says nothing about their real views.
    QStringList pending;
    for (EditorElements element : std::as_const(elements)) {
        const QString name = editorElementViewName(element);
        const auto views = editor->findChildren<PendingElementView *>();
        if (std::any_of(views.begin(), views.end(),
                [&name](const PendingElementView *view) { return view->viewName() == name; }))
            pending << name;
    }

    // Taken after the first paint, so widgets made while opening are not counted. root itself is
    // not in the list, as findChildren returns descendants only.
    const QList<QWidget *> before = root.findChildren<QWidget *>();
    const std::set<QWidget *> known(before.begin(), before.end());
    std::vector<double> refreshMs;
    for (int round = 0; round < 30; ++round) {
        QElapsedTimer timer;
        timer.start();
        model->notifyListeners();
        root.repaint();
        refreshMs.push_back(msSince(timer));
    }
    QCoreApplication::processEvents();
    const QList<QWidget *> after = root.findChildren<QWidget *>();
    long long made = 0;
    // Old pointers are only compared, not followed, since their widgets may be gone.
    for (QWidget *widget : after)
        made += known.contains(widget) ? 0 : 1;
    // The widgets listed afterwards less those made are the survivors: with 100 before, 103 after
    // and 5 made, 98 survived and 2 are gone.
    const long long gone
        = static_cast<long long>(before.size()) - (static_cast<long long>(after.size()) - made);

    report("shipment main column: one notification", refreshMs, refreshGoalMs);
    std::printf("%-44s %lld made, %lld gone, of %lld widgets (goal 0, 0)\n",
        "widgets recreated by 30 notifications", made, gone, static_cast<long long>(before.size()));
    if (!pending.isEmpty())
        std::printf("%-44s %s\n",
            "views still standing in (not measured):", qPrintable(pending.join(u", "_s)));
}

} // namespace

int main(int argc, char **argv)
{
    // Has to be set before QApplication is constructed, which loads the platform plugin; it
    // replaces a value from the environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchEntityEditor();
    benchEditorElement();
    return 0;
}
