// A developer's look at the editor's views: one window of a shipment being edited, the same
// shipment read-only, its side column with the summary, and the views that no editor host shows
// yet, each on its own tab and filled with sample data over the editor model. With an output
// folder it shows the window on a real display, takes a screenshot of each tab from the X server
// and quits.
//
//   xvfb-run -a -s "-screen 0 1600x1000x24" build/bin/editor_gallery /tmp/egallery

#include "common/gallery_shots.h"

#include <qor_editors/builder/editor_element.h>
#include <qor_editors/core_item_detail.h>
#include <qor_editors/detail/data_value/column.h>
#include <qor_editors/detail/data_value/list_view.h>
#include <qor_editors/detail/entity_editor.h>
#include <qor_editors/detail_qr_code.h>
#include <qor_editors/display_list.h>
#include <qor_editors/editor.h>
#include <qor_editors/fixed_fields.h>
#include <qor_editors/fixed_values.h>
#include <qor_editors/notifier.h>
#include <qor_editors/select_list.h>
#include <qor_editors/select_values.h>
#include <qor_editors/shipment_summary.h>
#include <qor_editors_test/fake_editor_host.h>

#include <qor_elements/text_search_box.h>
#include <qor_entities/base_address.h>
#include <qor_entities/core_item.h>
#include <qor_entities/item.h>
#include <qor_entities/item_contents.h>
#include <qor_entities/json.h>
#include <qor_entities/transaction_reference.h>
#include <qor_language/localized_language_model.h>
#include <qor_themes/material_icons.h>
#include <settings/camel_case.h>
#include <view_framework/scope.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace qor_editors;
using namespace Qt::StringLiterals;

namespace {

using E = EditorElements;
using F = EditFields;

// Long enough for the views' cross-fades and expansions (300-500 ms) to settle.
constexpr int kSettleMs = 900;

using bench_gallery::settle;

// Returns the label without a parent; the layout it is added to gives it one once that layout
// belongs to a widget.
QLabel *caption(const QString &text)
{
    auto *label = new QLabel(text);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->setStyleSheet(u"color: #888; margin-top: 6px;"_s);
    return label;
}

// Answers any locale with an empty object, so texts come from the key function in
// buildLanguageModel.
QCoro::Task<Json> noTranslations(QLocale)
{
    co_return Json::object();
}

// The application's language model: no translations shipped, the camel-cased key is the text.
std::unique_ptr<LocalizedLanguageModel> buildLanguageModel()
{
    return std::make_unique<LocalizedLanguageModel>(
        &noTranslations,
        [](const QString &key, const TranslationParams &) { return camelCase(key); },
        [] { return QList<QLocale> {QLocale(QLocale::English)}; });
}

BaseAddress address(const char *company, const char *location, const char *street,
    const char *postcode, const char *city)
{
    // The ids come from the names, such as "c-Harbour Logistics" and "l-Warehouse 4", so two
    // addresses with the same company name share its id. The country is fixed to NL.
    Json record = Json::object();
    record["company"] = Json {{"_id", std::string("c-") + company}, {"name", company}};
    record["location"] = Json {{"_id", std::string("l-") + location}, {"name", location},
        {"streetAddress", street}, {"postcode", postcode}, {"city", city}, {"country", "NL"}};
    return BaseAddress::fromDynamic(record);
}

QList<ItemContents> contentLines()
{
    QList<ItemContents> lines;
    const std::pair<QString, qint64> rows[]
        = {{u"Euro pallet"_s, 24}, {u"Plastic crate 600x400"_s, 180}, {u"Roll container"_s, 6}};
    for (const auto &[name, quantity] : rows) {
        // lines grows by one per pass, so its size numbers the items: the first pass gives
        // "item-1" and the line id "line-item-1", the third "item-3".
        const QString id = u"item-"_s + QString::number(lines.size() + 1);
        lines.append(ItemContents::createNew(
            Item::createNew(CoreItem::createNew(), {.id = id, .name = name}),
            {.id = u"line-"_s + id, .quantity = quantity}));
    }
    return lines;
}

QList<EditorElements> mainElements()
{
    // Used both for the model in describeShipment and for the view in mainColumnPage, so the two
    // get the same elements in the same order. The side column's elements are left out.
    return {E::status, E::date, E::sender, E::receiver, E::content, E::additionalFields, E::cc,
        E::transporter};
}

// A shipment as its detail has it: elements, their fields and the values, some changed against
// the stored history so the change markers show.
void fillShipment(FakeEditorHost &host, bool editing)
{
    host.setText(F::status, u"inTransit"_s);
    host.values[F::date] = QDate(2024, 3, 5);
    host.values[F::sender] = address("Northern Timber Cooperative", "Sawmill Oosterhout",
        "Havenweg 12", "4901 BK", "Oosterhout");
    host.values[F::receiver] = address(
        "Harbour Logistics", "Warehouse 4", "Waalhaven Zuidzijde 21", "3089 JH", "Rotterdam");
    host.values[F::relation]
        = address("Van Dijk Transport", "Depot Tilburg", "Kraaivenstraat 3", "5048 AB", "Tilburg");
    host.values[F::itemContents] = contentLines();
    host.setText(F::cmrBol, u"CMR 2024-00917"_s);
    host.setText(F::note, u"Deliver at dock 3 before noon; two pallets were repacked."_s);
    host.setText(F::number, u"SHP-48211"_s);
    host.setText(F::orderNumber, u"PO-2024-00917"_s);
    host.setText(F::amount, u"1250"_s);
    host.values[F::entityReference] = TransactionReference(u"ref-1"_s, u"Q-20240305-17"_s);
    // Three fields have history but only two differ from it: number keeps the same stored text,
    // which covers the case of history without a change.
    host.historyFields = {F::note, F::number, F::orderNumber};
    host.previousTexts[F::note] = u"Deliver at dock 3."_s;
    host.previousTexts[F::number] = u"SHP-48211"_s;
    host.previousTexts[F::orderNumber] = u"PO-2024-00900"_s;
    // With editing false the set is left as it was, so both hosts hold the same shipment and
    // differ only in which fields are being edited.
    if (editing) {
        host.editingFields = {F::status, F::date, F::sender, F::altSender, F::receiver,
            F::altReceiver, F::itemContents, F::cmrBol, F::note, F::number, F::orderNumber, F::cc,
            F::relation, F::entityReference, F::attachments, F::logs};
    }
    host.defaultFields = {F::cmrBol, F::note};
}

// Called for the editing and the reading model alike, so the two main tabs differ by host data
// only. It registers fields for more elements than it passes to setEditorElements: reference,
// attachments and log are there for the side column.
void describeShipment(QorEditorModel &model)
{
    model.setElementFields(E::status, {F::status}, false);
    model.setElementFields(E::date, {F::date});
    model.setElementFields(E::sender, {F::sender, F::altSender});
    model.setElementFields(E::receiver, {F::receiver, F::altReceiver});
    model.setElementFields(E::content, {F::itemContents});
    model.setElementFields(E::additionalFields, {F::cmrBol, F::note, F::number, F::orderNumber});
    model.setElementFields(E::cc, {F::cc});
    model.setElementFields(E::transporter, {F::relation});
    model.setElementFields(E::reference, {F::entityReference});
    model.setElementFields(E::attachments, {F::attachments});
    model.setElementFields(E::log, {F::logs});
    model.setEditorElements(mainElements());
    model.setTextFields(
        {F::cmrBol, F::note, F::number, F::orderNumber, F::purchaseReference, F::transportNumber});
}

// A page whose views find `model` and `language` above them.
QWidget *scopedPage(QorEditorModel *model, LanguageModel *language)
{
    // The page starts without a parent and is handed to the tab widget in main, which then owns
    // it. It borrows the model and the language, so both must outlive it.
    auto *page = new QWidget;
    Scope::of(page)->publish<QorEditorModel>(model);
    Scope::of(page)->publish<LanguageModel>(language);
    return page;
}

QWidget *mainColumnPage(QorEditorModel *model, LanguageModel *language)
{
    QWidget *page = scopedPage(model, language);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(
        new QorEditorElement(mainElements(), E::date, u"save"_s, 2, u"shipment_"_s, false, page));
    return page;
}

QWidget *sideColumnPage(QorEditorModel *model, LanguageModel *language)
{
    QWidget *page = scopedPage(model, language);
    // Only row belongs to the page at first. side and summary are layouts without a parent until
    // addLayout attaches them, which also gives their captions the page as parent.
    auto *row = new QHBoxLayout(page);
    auto *side = new QVBoxLayout;
    side->addWidget(caption(u"Side column: reference, attachments, log (1 column)"_s));
    side->addWidget(new QorEditorElement({E::reference, E::attachments, E::log}, E::reference,
                        u"save"_s, 1, u"shipment_"_s, false, page),
        1);
    auto *summary = new QVBoxLayout;
    summary->addWidget(caption(u"Summary element"_s));
    summary->addWidget(editorElementBuilder(1, u"shipment_"_s, E::summary, false, page));
    summary->addStretch();
    row->addLayout(side, 1);
    row->addLayout(summary, 1);
    return page;
}

// The views that no host shows yet, each over fields of its own.
void fillOthers(FakeEditorHost &host, QorEditorModel &model)
{
    QList<DataValue> relations;
    const QStringList kinds {u"Transport"_s, u"Logistics"_s, u"Timber"_s, u"Packaging"_s};
    const QStringList towns {u"Rotterdam"_s, u"Tilburg"_s, u"Venlo"_s, u"Utrecht"_s, u"Breda"_s};
    // With 5 towns and 4 kinds a pair comes back every 20 rows, so "Rotterdam Transport" heads 15
    // names, from 001 to 281, and the number keeps them distinct. These are the names that begin
    // with the "rotterdam tr" main types, letter case aside.
    for (int i = 0; i < 300; ++i) {
        const QString name
            = u"%1 %2 %3"_s.arg(towns.at(i % towns.size()), kinds.at(i % kinds.size()))
                  .arg(i + 1, 3, 10, QChar(u'0'));
        relations.append(DataValue(u"rel-%1"_s.arg(i), name, name.toLower(), false));
    }
    host.choices[F::gln] = relations;
    // The choices hang on this field while its text stays empty; name already holds the first
    // relation's name.
    host.setText(F::gln, QString());
    host.setText(F::name, u"Rotterdam Transport 001"_s);
    host.setText(F::phone, u"+31 10 123 4567"_s);
    host.setText(F::emailAddress, u"planning@example.nl"_s);
    model.setElementFields(E::addRelation, {F::gln, F::name, F::phone, F::emailAddress}, false);

    host.setText(F::streetAddress, u"Waalhaven Zuidzijde 21"_s);
    host.setText(F::postcode, u"3089 JH"_s);
    host.setText(F::city, u"Rotterdam"_s);
    host.setText(F::county, u"Zuid-Holland"_s);
    model.setElementFields(E::details, {F::streetAddress, F::postcode, F::city, F::county});

    host.choices[F::quantities] = {DataValue(u"q1"_s, u"24 pallets"_s, u"24 pallets"_s, true),
        DataValue(u"q2"_s, u"180 crates"_s, u"180 crates"_s, true),
        DataValue(u"q3"_s, u"6 roll containers"_s, u"6 roll containers"_s, true)};

    host.values[F::itemBalances] = DataValue(u"1"_s, u"inbound"_s, u"inbound"_s, true);
    model.setElementFields(E::selectValues, {F::itemBalances});

    QList<DataValue> selection;
    const QStringList conditions {u"Whole"_s, u"Dirty"_s, u"Broken"_s, u"Consolidated"_s,
        u"Missing units"_s, u"Wet on arrival"_s};
    // i % 2 becomes the last argument, so entries 1, 3 and 5 (Dirty, Consolidated, Wet on arrival)
    // get true and the others false, putting both states into one list.
    for (int i = 0; i < conditions.size(); ++i)
        selection.append(DataValue(u"s%1"_s.arg(i), conditions[i], conditions[i].toLower(), i % 2));
    host.choices[F::selection] = selection;
    model.setElementFields(E::selectList, {F::selection});

    host.choices[F::baseValue] = {DataValue(u"b1"_s, u"Deposit 12.50"_s, u"deposit"_s, false),
        DataValue(u"b2"_s, u"Rent per week 0.35"_s, u"rent"_s, false),
        DataValue(u"b3"_s, u"Cleaning 1.10"_s, u"cleaning"_s, false)};
    model.setElementFields(E::extraFields, {F::baseValue});

    host.setText(F::qord, u"QORD-7F3A-22B9-0917"_s);
    model.setElementFields(E::qr, {F::qord});

    host.values[F::coreItem]
        = CoreItem::createNew({.id = u"core-euro-pallet"_s, .name = u"Euro pallet"_s});
    model.setElementFields(E::coreItem, {F::coreItem});
    // Assigned as a whole, so a field missing here is not in editing: baseValue, qord and coreItem
    // are left out. A new field that should open for editing needs an entry in this set.
    host.editingFields = {F::gln, F::name, F::phone, F::emailAddress, F::itemBalances, F::selection,
        F::streetAddress, F::postcode, F::city, F::county};
}

// Lays the views out in three columns of equal stretch, each ending in a stretch that keeps its
// views at the top. The entity editor is also handed back through the last parameter because main
// types into its search box; the page owns it, so that pointer is good only while the window
// exists.
QWidget *otherViewsPage(QorEditorModel *model, LanguageModel *language, EntityEditor **editor)
{
    QWidget *page = scopedPage(model, language);
    auto *row = new QHBoxLayout(page);

    auto *left = new QVBoxLayout;
    left->addWidget(caption(u"EntityEditor (addRelation), 300 choices, search typed"_s));
    *editor = new EntityEditor(E::addRelation, 1, u"relation_"_s, page);
    left->addWidget(*editor);
    left->addStretch();
    row->addLayout(left, 1);

    auto *middle = new QVBoxLayout;
    middle->addWidget(caption(u"FixedFields (details, 2 columns)"_s));
    // The view is told its element, not its fields; those come from the model, so the element has
    // to be one that fillOthers described.
    middle->addWidget(new FixedFields(E::details, 2, u"address_"_s, false, page));
    middle->addWidget(caption(u"FixedValues (customValues)"_s));
    middle->addWidget(new FixedValues(E::customValues, u"value_"_s, page));
    middle->addWidget(caption(u"SelectValues (selectValues)"_s));
    middle->addWidget(new SelectValues(E::selectValues, u"balance_"_s, page));
    middle->addWidget(caption(u"SelectList (selectList)"_s));
    middle->addWidget(new SelectList(E::selectList, page));
    middle->addStretch();
    row->addLayout(middle, 1);

    auto *right = new QVBoxLayout;
    right->addWidget(caption(u"DisplayList (extraFields)"_s));
    right->addWidget(new DisplayList(E::extraFields, u"value_"_s, page));
    right->addWidget(caption(u"DetailQrCode (qr)"_s));
    right->addWidget(new DetailQrCode(E::qr, false, page));
    right->addWidget(caption(u"CoreItemDetail (coreItem)"_s));
    right->addWidget(new CoreItemDetail(E::coreItem, page));
    right->addStretch();
    row->addLayout(right, 1);
    return page;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Needs the QApplication above, as Qt's font database does, and comes before any widget is
    // built.
    loadApplicationFonts();
    const QString outDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    // Keys the translator does not know are recorded beside the run, not in the user's folder.
    QTemporaryDir support;
    LocalizedLanguageModel::setApplicationSupportDirectory(support.path());
    auto language = buildLanguageModel();

    // Editing and reading get a host each because the set of edited fields belongs to the host.
    FakeEditorHost editingHost;
    fillShipment(editingHost, true);
    auto editingModel = editingHost.makeModel();
    describeShipment(*editingModel);

    FakeEditorHost readingHost;
    fillShipment(readingHost, false);
    auto readingModel = readingHost.makeModel();
    describeShipment(*readingModel);

    FakeEditorHost otherHost;
    auto otherModel = otherHost.makeModel();
    fillOthers(otherHost, *otherModel);

    // Declared after the hosts, models and language, so it is destroyed before them and its views
    // do not outlive the models they use.
    QTabWidget window;
    window.setWindowTitle(u"Editor gallery"_s);
    window.resize(1500, 950);
    EntityEditor *entityEditor = nullptr;
    // One name per tab in tab order; the same list goes to saveTabShots, so a tab added below
    // needs its name at the same index.
    const QStringList pages
        = {u"main_editing"_s, u"main_reading"_s, u"side_summary"_s, u"other_views"_s};
    window.addTab(mainColumnPage(editingModel.get(), language.get()), pages[0]);
    window.addTab(mainColumnPage(readingModel.get(), language.get()), pages[1]);
    window.addTab(sideColumnPage(editingModel.get(), language.get()), pages[2]);
    window.addTab(otherViewsPage(otherModel.get(), language.get(), &entityEditor), pages[3]);
    // From the top left corner the 1500 by 950 window fits on the 1600 by 1000 screen of the
    // command above.
    window.move(0, 0);
    window.show();

    // Brings the tab with the entity editor, index 3, to the front and lets it settle before keys
    // are sent, so they reach a visible, laid-out search box.
    window.setCurrentIndex(3);
    settle(kSettleMs);
    QTest::keyClicks(entityEditor->choiceColumn()->listView()->searchBox(), u"rotterdam tr"_s);
    // Back to the first tab, so an interactive run opens on it; the wait after it also gives the
    // typed search time to take effect.
    window.setCurrentIndex(0);
    settle(kSettleMs);

    // Without a folder the window stays until the user closes it; with one, exec is skipped and
    // the result of the screenshots becomes the exit code.
    if (outDir.isEmpty())
        return app.exec();

    return bench_gallery::saveTabShots(window, pages, outDir, kSettleMs);
}
