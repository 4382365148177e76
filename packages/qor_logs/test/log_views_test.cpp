// The history element: which line each kind of change makes and what it says, the timeline
// mark, the body's height, and the element builder making the view.
#include <qor_entities/json.h>
#include <qor_logs/detail_activity_log.h>
#include <qor_logs/detail_log_builder.h>
#include <qor_logs/detail_log_content.h>
#include <qor_logs/detail_log_header.h>
#include <qor_logs/detail_log_identifiers.h>
#include <qor_logs/qor_transaction_log.h>

#include <qor_editors/builder/editor_element.h>
#include <qor_editors/notifier.h>
#include <qor_editors_test/fake_editor_host.h>
#include <qor_editors_test/marking_language_model.h>
#include <qor_elements/custom_expansion_field.h>
#include <view_framework/eliding_label.h>
#include <view_framework/scope.h>

#include <qor_test_support/printers.h>
#include <qor_test_support/time_zone.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;
using namespace qor_logs;

namespace {

// Checks the history views from the single change line up to the whole activity log. Entries are
// built as JSON and read through TransactionLog::fromJson, so the parsing is exercised along with
// the views. This translator returns the key itself, which lets the expected texts spell out keys
// instead of words in some language. The line tests compare kind and visible text pairwise, while
// the activity log tests need a window that publishes an editor model and a language model before
// the log can read its entries.
QString keyOnly(const QString &key)
{
    return key;
}

// The instant is 2024-05-01 08:00 UTC. With the default empty note the entry has no note row and
// no extra height for one.
Json entryJson(const Json &changes, const char *note = "")
{
    return Json {{"date", 1714550400000LL}, {"company", {{"_id", "cmp-1"}, {"name", "Harbor"}}},
        {"code", "UPDATED"}, {"reason", "fix"}, {"transporterNote", note},
        {"location", {{"_id", "loc-1"}, {"name", "Rotterdam"}}}, {"changes", changes},
        {"user", {{"_id", "usr-1"}, {"firstName", "Dana"}, {"lastName", "Visser"}}}};
}

// The shortest way to a parsed entry: entry({}) has company, location and user but no changes.
TransactionLog entry(const Json &changes, const char *note = "")
{
    return TransactionLog::fromJson(entryJson(changes, note));
}

// Quantity and codes are independent here, so a line may have more units than codes, or no codes
// at all.
Json contentLine(const char *name, int quantity, const Json &codes = Json::array())
{
    return Json {{"_id", std::string("line-") + name},
        {"item",
            {{"_id", std::string("item-") + name}, {"name", name},
                {"coreItem", {{"_id", std::string("core-") + name}, {"name", name}}}}},
        {"quantity", quantity}, {"status", "dirty"}, {"balanceType", "sale"}, {"uniqueIds", codes}};
}

// One change line reduced to what a reader sees: the widget class that was chosen and its text
// without markup.
struct Line
{
    QString kind;
    QString text;

    friend bool operator==(const Line &, const Line &) = default;
    // GoogleTest finds this by argument lookup and prints readable pairs when two lists differ.
    friend void PrintTo(const Line &line, std::ostream *os)
    {
        *os << line.kind.toStdString() << ": " << line.text.toStdString();
    }
};

// Gives the text a rich label shows, with tags removed and entities decoded, so escaped server
// text can be compared with its original.
QString plainOf(const QString &richText)
{
    QTextDocument document;
    document.setHtml(richText);
    return document.toPlainText();
}

// Keeps the builder's order, so comparing two lists checks the order of the lines as well as their
// content.
QList<Line> linesOf(const DetailLogBuilder &builder)
{
    QList<Line> out;
    for (QWidget *line : builder.lines()) {
        // The meta object gives the most derived class with its namespace; taking that off leaves
        // names such as "DetailLogHeader".
        const QString kind
            = QString::fromLatin1(line->metaObject()->className()).remove(u"qor_logs::"_s);
        QString text;
        // The two scrolling rows are not labels and have their own text(). The rest are read as
        // QLabel, and a widget of another type would give an empty text.
        if (auto *content = qobject_cast<DetailLogContent *>(line))
            text = content->text();
        else if (auto *ids = qobject_cast<DetailLogIdentifiers *>(line))
            text = ids->text();
        else if (auto *label = qobject_cast<QLabel *>(line))
            text = label->textFormat() == Qt::RichText ? plainOf(label->text()) : label->text();
        out << Line {kind, text};
    }
    return out;
}

TEST(DetailLogBuilder, EveryKindOfChangeMakesItsLineInOrder)
{
    // POSIX zone strings count west of Greenwich as positive, so "XXX-2" is two hours ahead of
    // UTC. The new date, 23:30Z on 1 May, is then 01:30 on 2 May, while the old one stays on 30
    // April.
    const TimeZoneScope zone("XXX-2");
    // The amount stands under both updated and added, yet the expected list has no line for it.
    // The transporter's location name is empty, to show that no blank is left at the end of its
    // line.
    const Json changes {
        {"updated",
            {{"transportNumber", {{"new", "T-2"}, {"old", "T-1"}}},
                {"amount", {{"new", "5"}, {"old", "4"}}},
                {"date", {{"new", "2024-05-01T23:30:00Z"}, {"old", "2024-04-30T10:00:00Z"}}},
                {"content",
                    Json::array({{{"new", contentLine("Pallet", 3, {"U1", "U2"})},
                        {"old", contentLine("Pallet", 1)}}})}}},
        {"added",
            {{"note", "fragile"}, {"linkedShipments", Json::array({{{"qord", "Q-7"}}})},
                {"cc",
                    Json::array({{{"company", {{"_id", "c2"}, {"name", "Acme"}}},
                        {"location", {{"_id", "l2"}, {"name", "Venlo"}}}}})},
                {"attachments", Json::array({{{"name", "cmr.pdf"}, {"url", "/f/1"}}})},
                {"transporter",
                    {{"company", {{"_id", "c3"}, {"name", "Truckers"}}},
                        {"location", {{"_id", "l3"}, {"name", ""}}}}},
                {"content", Json::array({contentLine("Crate", 4)})}, {"amount", 12}}},
        {"deleted",
            {{"cmrbol", "CMR-1"}, {"content", Json::array({contentLine("Box", 2, {"B1"})})}}}};
    const DetailLogBuilder builder(entry(changes), keyOnly);

    const QList<Line> expected {
        {u"DetailLogHeader"_s, u"changed transportNumber from T-1 to T-2"_s},
        // Dates are read as instants and shown as the local day.
        {u"DetailLogHeader"_s, u"changed date from 30-04-2024 to 02-05-2024"_s},
        // An updated content line counts every unit, the ones without a code too.
        {u"DetailLogContent"_s, u"changed 1x item_contents_sale item_contents_dirty Pallet"_s},
        {u"DetailLogIdentifiers"_s, u"item_contents.unique_identifiers: U1, U2"_s},
        {u"DetailLogValueEvent"_s, u"added note fragile"_s},
        {u"DetailLogLinkedEvent"_s, u"added linkedShipments Q-7"_s},
        {u"DetailLogCompanyEvent"_s, u"added cc Acme Venlo"_s},
        {u"DetailLogLinkedData"_s, u"added attachments cmr.pdf"_s},
        {u"DetailLogCompanyEvent"_s, u"added transporter Truckers"_s},
        // A line reported by count alone still says how many.
        {u"DetailLogContent"_s, u"added 4x item_contents_sale item_contents_dirty Crate"_s},
        {u"DetailLogValueEvent"_s, u"removed cmrbol CMR-1"_s},
        {u"DetailLogContent"_s, u"removed 2x item_contents_sale item_contents_dirty Box"_s},
    };
    // The Box line has quantity 2 and a single code: it counts 2x and lists no identifiers, as it
    // was removed and not updated.
    EXPECT_EQ(linesOf(builder), expected);
}

TEST(DetailLogBuilder, ColoursFollowTheVerb)
{
    // None of these lines has codes, so no identifiers row is expected, and the cast below, whose
    // result is used unchecked, meets content lines only.
    const Json changes {
        {"updated",
            {{"content",
                Json::array({{{"new", contentLine("A", 1)}, {"old", contentLine("A", 2)}}})}}},
        {"added", {{"content", Json::array({contentLine("B", 1)})}}},
        {"deleted", {{"content", Json::array({contentLine("C", 1)})}}}};
    const DetailLogBuilder builder(entry(changes), keyOnly);
    QList<QRgb> colours;
    for (QWidget *line : builder.lines())
        colours << qobject_cast<DetailLogContent *>(line)->color().rgba();
    // The order is updated, added, deleted, so the colours also show which branch each line took.
    EXPECT_EQ(colours, (QList<QRgb> {log_colors::orange, log_colors::green, log_colors::red}));
}

// Covers the three ways past the date formatting: a text that does not parse, an empty value, and
// a real date under a key other than "date".
TEST(DetailLogHeader, DateThatCannotBeReadShowsAsItCame)
{
    EXPECT_EQ(DetailLogHeader::displayValue(u"date"_s, u"yesterday"_s), u"yesterday"_s);
    EXPECT_EQ(DetailLogHeader::displayValue(u"date"_s, QString()), QString());
    EXPECT_EQ(DetailLogHeader::displayValue(u"number"_s, u"2024-05-01"_s), u"2024-05-01"_s);
    const DetailLogHeader header(u"date"_s, u"not a date"_s, u""_s, keyOnly);
    // The old value is empty, so the blank after "from" and the one before "to" meet. Both survive
    // because the header's text is wrapped in pre-wrap.
    EXPECT_EQ(plainOf(header.text()), u"changed date from  to not a date"_s);
}

// Looks at the same lines twice: the visible text must equal what the server sent, and the raw
// HTML must hold none of its tags.
TEST(DetailLogBuilder, ServerTextsInRichTextAreEscaped)
{
    const Json changes {{"updated", {{"orderNumber", {{"new", "<b>bold</b>"}, {"old", "a&b"}}}}},
        {"added",
            {{"linkedShipments", Json::array({{{"qord", "<img src=x>"}}})},
                {"attachments", Json::array({{{"name", "<a href='http://evil'>x</a>"}}})}}}};
    const DetailLogBuilder builder(entry(changes), keyOnly);
    const QList<Line> expected {
        {u"DetailLogHeader"_s, u"changed orderNumber from a&b to <b>bold</b>"_s},
        {u"DetailLogLinkedEvent"_s, u"added linkedShipments <img src=x>"_s},
        {u"DetailLogLinkedData"_s, u"added attachments <a href='http://evil'>x</a>"_s},
    };
    EXPECT_EQ(linesOf(builder), expected);
    for (QWidget *line : builder.lines()) {
        const QString html = qobject_cast<QLabel *>(line)->text();
        // The link lines contain an anchor of their own, written with double quotes. Searching for
        // the single-quoted form finds only one that came from the attachment's name.
        EXPECT_FALSE(
            html.contains(u"<b>"_s) || html.contains(u"<img"_s) || html.contains(u"<a href='"_s));
    }
}

TEST(DetailLogBuilder, UpdatedPlainValuesAndPlainOnlyIdentifiersShowNoLine)
{
    // Not a header key, not a list key: nothing; added content never lists its numbers.
    const Json changes {{"updated", {{"name", {{"new", "b"}, {"old", "a"}}}, {"type", "x"}}},
        {"added", {{"content", Json::array({contentLine("A", 2, {"U9"})})}}}};
    const DetailLogBuilder builder(entry(changes), keyOnly);
    // The full list is compared, so an extra line for the name, the type or the code U9 would fail
    // here as well.
    EXPECT_EQ(linesOf(builder),
        (QList<Line> {
            {u"DetailLogContent"_s, u"added 2x item_contents_sale item_contents_dirty A"_s}}));
}

// Calls the static geometry directly, so no widget is made or painted.
TEST(LogPainter, SegmentsJoinNeighbours)
{
    // An entry that is both last and first has no neighbour: only the dot is left.
    const auto only = LogPainter::marks(true, true, 124);
    EXPECT_EQ(only.dotCentre, QPointF(19, 29));
    EXPECT_FALSE(only.upper || only.lower);

    const auto first = LogPainter::marks(false, true, 184);
    EXPECT_FALSE(first.upper);
    // The segment starts at y 32 and fills the rest of the strip: 184 - 32 = 152, and 124 - 32 =
    // 92 for the middle entry below.
    EXPECT_EQ(first.lower, QRectF(18, 32, 2, 152));
    const auto middle = LogPainter::marks(false, false, 124);
    EXPECT_EQ(middle.upper, QRectF(18, 0, 2, 32));
    EXPECT_EQ(middle.lower, QRectF(18, 32, 2, 92));
    const auto last = LogPainter::marks(true, false, 124);
    EXPECT_EQ(last.upper, QRectF(18, 0, 2, 32));
    EXPECT_FALSE(last.lower);
}

// Follows one entry through the height sum and the label order, then an entry with an unknown code
// through the early return.
TEST(QorTransactionLog, HeightsAndTexts)
{
    // Fixes the zone so that the formatted date does not depend on the machine running the test.
    const TimeZoneScope zone("UTC");
    const TransactionLog withNote
        = entry({{"added", {{"note", "a"}, {"cmrbol", "b"}}}}, "left at the gate");
    // 124 for the base, 2 x 20 for the two added values and 20 for the note.
    EXPECT_EQ(QorTransactionLog::painterHeight(withNote), 184);
    const QorTransactionLog view(withNote, true, false, keyOnly);
    ASSERT_NE(view.painter(), nullptr);
    EXPECT_EQ(view.painter()->height(), 184);
    const QStringList texts = view.texts();
    // Heading, company, location, note, user and date. The change lines are not among them; they
    // belong to the builder.
    ASSERT_EQ(texts.size(), 6);
    EXPECT_EQ(texts[0], u"UPDATED fix"_s);
    EXPECT_EQ(texts.mid(1, 2), (QStringList {u"Harbor"_s, u"Rotterdam"_s}));
    // The note is a rich text label, so its markup has to be taken off before comparing.
    EXPECT_EQ(plainOf(texts[3]), u"note_added left at the gate"_s);
    EXPECT_EQ(texts[4], u"Dana Visser"_s);
    EXPECT_EQ(texts[5], u"01-05-2024 08:00"_s);

    Json unknown = entryJson(Json::object());
    // A code the log does not know. The view must then come out empty instead of showing a raw
    // code.
    unknown["code"] = "SOMETHING_NEW";
    const QorTransactionLog hidden(TransactionLog::fromJson(unknown), true, true, keyOnly);
    EXPECT_EQ(hidden.painter(), nullptr);
    EXPECT_EQ(hidden.changes(), nullptr);
    // The early return comes before the first label is stored, although the entry still has a
    // company, a user and a date.
    EXPECT_TRUE(hidden.texts().isEmpty());
}

TEST(QorTransactionLog, NamesInANarrowColumnEndInAnEllipsisNotMidLetter)
{
    Json json = entryJson(Json::object());
    json["company"]["name"] = "Harbor Pallet Pool";
    json["location"]["name"] = "Harbor Rotterdam";
    QorTransactionLog view(TransactionLog::fromJson(json), true, true, keyOnly);
    // 220 pixels less the 40 or so of the strip is too narrow for both names in full.
    view.resize(220, view.sizeHint().height());
    view.show();
    // Geometry and elided text are only meaningful once the window is shown and laid out. ASSERT
    // stops the test here if that does not happen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    QStringList shown;
    QList<QRect> boxes;
    for (const ElidingLabel *name : view.findChildren<ElidingLabel *>()) {
        // Both names were given this prefix so that they can be told from other eliding labels in
        // the view.
        if (name->text().startsWith(u"Harbor"_s)) {
            EXPECT_LE(name->geometry().right(), view.width()) << name->text().toStdString();
            // displayedText() is what fits in the box, while text() stays whole; the test needs
            // both.
            shown << name->displayedText();
            boxes << name->geometry();
        }
    }
    // Guards the indexing of boxes and shown below.
    ASSERT_EQ(shown.size(), 2);
    // The two names stand apart, not run into each other.
    EXPECT_GE(boxes[1].left() - boxes[0].right(), 4);
    // Either name may be the one that gives way; how the layout divides the width is left open.
    EXPECT_TRUE(shown[0].endsWith(u"…"_s) || shown[1].endsWith(u"…"_s))
        << shown.join(u" | "_s).toStdString();
    // What the entry says stays whole.
    EXPECT_EQ(
        view.texts().mid(1, 2), (QStringList {u"Harbor Pallet Pool"_s, u"Harbor Rotterdam"_s}));
}

/// A window whose scope publishes an editor model over a fake host and a language model.
struct EditorWindow
{
    // The order of these members matters. They are destroyed from the bottom up, so the window and
    // the views in it go first, while the models they were given as plain pointers still exist;
    // the host outlives the model it made.
    qor_editors::FakeEditorHost host;
    std::unique_ptr<qor_editors::QorEditorModel> model = host.makeModel();
    qor_editors::MarkingLanguageModel language;
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();

    EditorWindow()
    {
        // Published on the window's scope, so a view finds both models through the window it is
        // placed in.
        Scope::of(window.get())->publish<qor_editors::QorEditorModel>(model.get());
        Scope::of(window.get())->publish<LanguageModel>(&language);
        window->setLayout(new QVBoxLayout);
        window->resize(600, 800);
    }
    // Only changes the value in the host. A view that already exists learns of it when the test
    // calls notifyListeners() on the model.
    void setLogs(const QList<TransactionLog> &logs)
    {
        host.values[EditFields::logs] = qor_editors::EditorValue(logs);
    }
};

// Goes through the element builder rather than the constructor, then changes the logs under the
// living view and checks that it follows.
TEST(DetailActivityLog, RegistrationMakesTheBuilderProduceIt)
{
    EditorWindow editor;
    // Has to come before editorElementBuilder, which otherwise has no log view to make for this
    // element.
    registerLogViews();
    // Set before the view is made, so no notification is needed for the first read.
    editor.setLogs({entry({}), entry({}), entry({})});
    QWidget *view = qor_editors::editorElementBuilder(
        1, QString(), EditorElements::log, false, editor.window.get());
    editor.window->layout()->addWidget(view);
    auto *log = qobject_cast<DetailActivityLog *>(view);
    // The builder returns a plain QWidget; the cast proves that the registered class was made.
    ASSERT_NE(log, nullptr);
    editor.window->show();

    // Three entries are few enough for all their views to exist, which the indexing below relies
    // on.
    ASSERT_EQ(log->entryViews().size(), 3);
    // The timeline is open only between neighbours: nothing above the first entry, both segments
    // on the middle one, nothing below the last.
    EXPECT_FALSE(log->entryViews()[0]->painter()->marks().upper);
    EXPECT_TRUE(log->entryViews()[1]->painter()->marks().upper);
    EXPECT_TRUE(log->entryViews()[1]->painter()->marks().lower);
    EXPECT_FALSE(log->entryViews()[2]->painter()->marks().lower);
    EXPECT_TRUE(log->field()->controller()->isExpanded());
    // Three entries get their full 450. The five further down stop at 460, so the cap lies just
    // above three entries of this size.
    EXPECT_EQ(log->field()->bodyHeight(), 450);

    // Five entries are capped; a new list is read when the model tells.
    editor.setLogs({entry({}, "fresh"), entry({}), entry({}), entry({}), entry({})});
    editor.model->notifyListeners();
    ASSERT_FALSE(log->entryViews().isEmpty());
    // The word stands only in the new first entry's note, so finding it shows that the view was
    // built from the new list.
    EXPECT_TRUE(log->entryViews().first()->texts().join(u' ').contains(u"fresh"_s));
    EXPECT_EQ(log->field()->bodyHeight(), 460);
    editor.setLogs({});
    editor.model->notifyListeners();
    // An empty list leaves no body at all, not a blank one of some minimum height.
    EXPECT_EQ(log->field()->bodyHeight(), 0);

    // The same call with the fourth argument true: the field must start collapsed.
    QWidget *collapsed = qor_editors::editorElementBuilder(
        1, QString(), EditorElements::log, true, editor.window.get());
    ASSERT_NE(qobject_cast<DetailActivityLog *>(collapsed), nullptr);
    EXPECT_FALSE(qobject_cast<DetailActivityLog *>(collapsed)->field()->controller()->isExpanded());
}

// Sixty entries are far more than the body can show, so the number of entry views tells whether
// they are made on demand.
TEST(DetailActivityLog, LongHistoryMakesOnlyTheEntriesNearTheView)
{
    EditorWindow editor;
    QList<TransactionLog> logs;
    for (int i = 0; i < 60; ++i)
        logs << entry({});
    editor.setLogs(logs);
    // Made without a parent, so it is not under the window's scope until the layout adds it.
    auto *log = new DetailActivityLog(EditorElements::log, false);
    editor.window->layout()->addWidget(log);
    editor.window->show();
    // Lets the pending show and layout events run, since the views near the visible part depend on
    // the list having its size.
    QApplication::processEvents();

    ASSERT_FALSE(log->entryViews().isEmpty());
    // A loose bound on purpose: it allows some views beyond the visible ones but fails if all 60
    // are made.
    EXPECT_LT(log->entryViews().size(), 15);
    EXPECT_FALSE(log->entryViews().first()->painter()->marks().upper);

    // Scrolled to its end, the list holds the last entries, the timeline closed below them.
    auto *list = log->field()->findChild<QAbstractScrollArea *>();
    ASSERT_NE(list, nullptr);
    // The maximum is read at this moment, from the height the list has now for all its entries.
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    // Gives the list the chance to replace its entry views after the jump.
    QApplication::processEvents();
    ASSERT_FALSE(log->entryViews().isEmpty());
    EXPECT_LT(log->entryViews().size(), 15);
    // The first view now held is no longer the first entry of the history, so its line must run up
    // to a neighbour.
    EXPECT_TRUE(log->entryViews().first()->painter()->marks().upper);
    // The last view held is the real end of the history, so the marks follow the entry's place in
    // the whole list and not in the part that is made.
    EXPECT_FALSE(log->entryViews().last()->painter()->marks().lower);
}

} // namespace
