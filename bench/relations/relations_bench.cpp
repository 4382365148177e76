// The address chooser over many relations: what one keystroke in its search field costs with
// 5,000 relations (goal: 16 ms, one frame), and, with --shots DIR, pictures of the chooser over
// about 50 relations in each of its states.
#include "../common/relation_workload.h"

#include <qor_transaction_relations/company_location.h>
#include <qor_transaction_relations/data_value_column.h>
#include <qor_transaction_relations/data_value_list_view.h>
#include <qor_transaction_relations/edit_relation.h>
#include <qor_transaction_relations/edit_relation_nested.h>
#include <qor_transaction_relations/qor_relation_detail.h>
#include <qor_transaction_relations/relations_model.h>

#include <qor_elements/custom_expansion_field.h>
#include <qor_entities/company.h>
#include <qor_entities/location.h>
#include <qor_inputs/text_editing_controller.h>
#include <qor_language/qor_language.h>
#include <qor_themes/material_icons.h>
#include <view_framework/scope.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QListView>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;
using qor_transaction_relations::QorRelationDetail;
using qor_transaction_relations::RelationsModel;

namespace {

// Answers an empty object; the texts the chooser shows are added one by one in the Harness.
QCoro::Task<Json> noTranslations(QLocale)
{
    co_return Json::object();
}

// Holds what the chooser needs in an order that matters: data comes before the model whose
// callbacks read it, and the window comes last, so it and its views are destroyed before the
// models published to them.
struct Harness
{
    explicit Harness(int relations)
        : data(bench::makeRelations(relations))
        , language(&noTranslations, [] { return QList<QLocale> {QLocale(QLocale::English)}; })
        , model(RelationsModel::Host {
              .getRelations = [this](bool all) { return all ? data : data; },
              .persistRelation = [this](Relation relation) -> QCoro::Task<> {
                  // A relation saved by the chooser joins the list that getRelations answers from.
                  data << relation;
                  co_return;
              },
          })
    {
        const QList<std::pair<QString, QString>> texts
            = {{u"relations.company_list"_s, u"Companies"_s},
                {u"relations.location_list"_s, u"Locations"_s},
                {u"relations.no_company_selected"_s, u"no company selected"_s},
                {u"relations.expand_details"_s, u"Show details"_s},
                {u"relations.collapse_details"_s, u"Hide details"_s}, {u"sender"_s, u"Sender"_s},
                {u"alt_sender"_s, u"Alternative departure address"_s}};
        for (const auto &[key, value] : texts)
            language.addLocally(key, value);
        // Published before show() creates the detail, so its views can find both models in the
        // window's scope.
        Scope::of(&window)->publish<RelationsModel>(&model);
        Scope::of(&window)->publish<LanguageModel>(&language);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
    }

    void show(bool alternativeChangeable)
    {
        // The model is filled before the detail is built on it. Both addresses start as
        // placeholders, so nothing is chosen yet.
        model.initData(BaseAddress::placeholder(), true, true, BaseAddress::placeholder(),
            alternativeChangeable, alternativeChangeable);
        // The window is its parent and deletes it; the member is just a way to reach it, and is
        // null until show() has run.
        detail = new QorRelationDetail(u"sender"_s, u"alt_sender"_s, 16, &window);
        window.layout()->addWidget(detail);
        window.resize(900, 900);
        window.show();
        QTest::qWait(400);
    }

    QList<Relation> data;
    LanguageModel language;
    RelationsModel model;
    QWidget window;
    QorRelationDetail *detail = nullptr;
};

// The wait runs the event loop, so pending changes can reach the screen before the picture is
// taken.
void shoot(QWidget *window, const QString &dir, const char *name)
{
    QTest::qWait(450);
    const QString path = dir + u'/' + QString::fromUtf8(name) + u".png"_s;
    window->grab().save(path);
    std::printf("wrote %s\n", qPrintable(path));
}

// Each picture starts from the state the one before left behind, so the order of the steps
// matters.
void takeShots(const QString &dir)
{
    QDir().mkpath(dir);
    Harness harness(50);
    harness.show(true);
    shoot(&harness.window, dir, "01_company_list");
    harness.model.searchController()->setText(u"har"_s);
    shoot(&harness.window, dir, "02_search_har");
    // Empties the search so that the text "har" does not filter the later pictures.
    harness.model.searchController()->clear();
    auto *main = harness.detail->main();
    // A company with three locations (every third relation has three).
    const DataValue company = DataValue(u"C2"_s, u"Cedar Logistics"_s, u"cedar logistics"_s, true);
    harness.model.changeCompany(company, false);
    shoot(&harness.window, dir, "03_location_list");
    // Takes the locations the list really shows for the chosen company. If there are none, the
    // choice is skipped and the next picture shows the same state as the last.
    const QList<DataValue> locations
        = main->companyLocation()->locationColumn()->list()->shownChoices();
    if (!locations.isEmpty())
        harness.model.changeLocation(locations.first(), false);
    shoot(&harness.window, dir, "04_chosen");
    // The alternative address or its details field may be absent; the picture is then taken
    // without opening anything.
    auto *alternative = harness.detail->nested()->alternative();
    if (alternative && alternative->detailsField())
        harness.model.alternativeEditorController->toggleExpansion();
    shoot(&harness.window, dir, "05_alternative_details_open");
}

// Measures from the text change to the end of the repaint. sendPostedEvents() delivers queued
// events but runs no timers, so work put off by a timer is not in the figure.
double keystrokeMs(Harness &harness, const QString &text)
{
    QElapsedTimer timer;
    timer.start();
    harness.model.searchController()->setText(text);
    QCoreApplication::sendPostedEvents();
    harness.window.repaint();
    return double(timer.nsecsElapsed()) / 1e6;
}

void measure()
{
    Harness harness(5000);
    harness.show(true);
    std::vector<double> times;
    const QString typed = u"harbour 42"_s;
    // Types the 10 characters one at a time and then deletes them one at a time, 20 keystrokes a
    // round and 100 in all. The second loop ends on an empty text, so each round starts from an
    // empty field and every step changes the text by one character.
    for (int round = 0; round < 5; ++round) {
        for (int i = 1; i <= typed.size(); ++i)
            times.push_back(keystrokeMs(harness, typed.left(i)));
        for (int i = typed.size() - 1; i >= 0; --i)
            times.push_back(keystrokeMs(harness, typed.left(i)));
    }
    std::sort(times.begin(), times.end());
    // With 100 times this is index 50, the upper of the two middle values.
    const double median = times[times.size() / 2];
    const double worst = times.back();
    // The last keystroke left the field empty, so the count printed from this list is of companies
    // with no search text.
    const auto *list = harness.detail->main()->companyLocation()->companyColumn()->list();
    std::printf("5000 relations, %zu keystrokes in the search field (filter both lists, repaint)\n",
        times.size());
    std::printf("  median %.2f ms, worst %.2f ms (goal: 16 ms); rows after the last: %d\n", median,
        worst, list->listView()->model()->rowCount());
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    loadApplicationFonts();
    const QStringList args = app.arguments();
    const qsizetype shots = args.indexOf(u"--shots"_s);
    // A --shots without a directory falls through to the measurement.
    if (shots >= 0 && shots + 1 < args.size()) {
        takeShots(args[shots + 1]);
        return 0;
    }
    measure();
    return 0;
}
