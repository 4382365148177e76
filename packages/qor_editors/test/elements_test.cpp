/*
 * Tests the editor's widgets, from the builder that picks a view for an element kind to the
 * switcher, the scrolling column, the card, the text element and the optional-field buttons. The
 * tests on the shared fixture put widgets under one root whose scope publishes the model. A
 * typical test sets up the fake host, builds a widget, then changes the host and calls
 * notifyListeners on the model, since that call is what makes the widgets read the host again.
 * Fades, layout and animated scrolls finish later in the event loop, so those results are polled,
 * while refreshes and jumps are checked at once.
 */
#include <qor_editors/additional_field_selector.h>
#include <qor_editors/builder/editor_element.h>
#include <qor_editors/editor.h>
#include <qor_editors/editor_card.h>
#include <qor_editors/editor_text_element.h>
#include <qor_editors/fixed_fields.h>
#include <qor_editors/notifier.h>
#include <qor_editors/switcher.h>
#include <qor_editors_test/fake_editor_host.h>
#include <qor_editors_test/marking_language_model.h>

#include "marked_language_test.h"

#include <formatters/numeric.h>
#include <qor_buttons/selector_button.h>
#include <qor_core_support/enum_names.h>
#include <qor_elements/detail_body_text.h>
#include <qor_elements/header_field.h>
#include <qor_language/qor_language.h>
#include <qor_shared_preferences/qor_shared_preferences.h>
#include <qor_test_support/await.h>
#include <qor_test_support/param_names.h>
#include <qor_test_support/printers.h>
#include <view_framework/cross_fade_switcher.h>
#include <view_framework/keyed_slot.h>
#include <view_framework/scope.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

using namespace qor_editors;
using namespace Qt::StringLiterals;

namespace {

// A view tree that publishes one editor model over a fake host and a language model.
class ElementsTest : public MarkedLanguageTest
{
protected:
    void SetUp() override
    {
        // The base comes first because the language published below belongs to it. The macro
        // leaves SetUp if the base fails fatally, before that pointer is used.
        ASSERT_NO_FATAL_FAILURE(MarkedLanguageTest::SetUp());
        model = host.makeModel();
        root = std::make_unique<QWidget>();
        root->resize(480, 640);
        auto *layout = new QVBoxLayout(root.get());
        layout->setContentsMargins(0, 0, 0, 0);
        // Publishing happens here, before a test builds its widgets, so that they find the model
        // and language from the root's scope while they are constructed. The scope is given plain
        // pointers; the model stays owned by the fixture.
        Scope::of(root.get())->publish<QorEditorModel>(model.get());
        Scope::of(root.get())->publish<LanguageModel>(language.get());
    }
    void TearDown() override
    {
        // The widgets go before the model they were built on, and the model before the base that
        // is torn down last.
        root.reset();
        model.reset();
        MarkedLanguageTest::TearDown();
    }

    template<typename W>
    W *place(W *widget)
    {
        // Adding the widget to the layout also makes the root its parent, so the root deletes it
        // and tests never free what they place. The pointer comes back with its own type so that
        // construction and placing fit in one expression.
        root->layout()->addWidget(widget);
        return widget;
    }
    void showRoot()
    {
        root->show();
        // Geometry and focus can be relied on only once the window is exposed, so the wait belongs
        // to showing. The assertion returns from the function it stands in, which is why this
        // helper returns nothing.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(root.get()));
    }
    /// A column of the date, reference and log elements with the date active, each entry at
    /// least `entryHeight` tall when one is given.
    QorEditorElement *placeThreeElementColumn(int entryHeight = 0)
    {
        const QList<EditorElements> elements {
            EditorElements::date, EditorElements::reference, EditorElements::log};
        // The model gets the same list as the column, so an index in a scroll request means the
        // same element on both sides: 0 is date, 1 reference, 2 log.
        model->setEditorElements(elements);
        auto *editor = place(
            new QorEditorElement(elements, EditorElements::date, {}, 1, {}, false, root.get()));
        // With a height of 500 the three entries need at least 1500 px in a root 640 px tall,
        // which forces the column to scroll. Without a height the views keep their natural size.
        if (entryHeight > 0) {
            for (int i = 0; i < editor->elementCount(); ++i)
                editor->entryAt(i)->setMinimumHeight(entryHeight);
        }
        return editor;
    }

    // Members are destroyed in reverse order, so the host, declared first, outlives the model made
    // from it and the widgets in the root.
    FakeEditorHost host;
    std::unique_ptr<QorEditorModel> model;
    std::unique_ptr<QWidget> root;
};

// A view of known height, to see the room an element takes.
QWidget *tallView(QWidget *parent)
{
    // The fixed 40 px sit on an inner widget and the margins are zero, so the view asks for
    // exactly 40 px in height. The switcher tests compare against that number.
    auto *view = new QWidget(parent);
    view->setObjectName(u"tallView"_s);
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *content = new QWidget(view);
    content->setFixedHeight(40);
    layout->addWidget(content);
    return view;
}

// Polls while the event loop runs; a fade or scroll ends well within it.
bool settles(const std::function<bool()> &done)
{
    // Returns as soon as the condition holds, and false after three seconds without it, so callers
    // wrap it in an assertion. The condition is called repeatedly and must therefore be cheap and
    // free of side effects.
    return QTest::qWaitFor(done, 3000);
}

void click(QWidget *target)
{
    // Sent, not posted through the window: the entries' views may be empty boxes in a test,
    // and the editor must see taps that a child takes for itself.
    const QPointF at(1, 1);
    QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    // The buttons argument is the state after the event: the left button is still down in the
    // press and nothing is down in the release. The button that caused the event is the left one
    // in both.
    QMouseEvent release(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), Qt::LeftButton,
        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
}

} // namespace

// The builder --------------------------------------------------------------------------------

struct DispatchCase
{
    // One row of the dispatch table: a kind and the view expected for it. The view name is written
    // without its namespace, because it is compared both with the builder's own name and, after
    // qor_editors is put in front, with the class name.
    EditorElements element;
    const char *view;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of DispatchCase. A
// failing case then prints its kind and view instead of raw bytes.
void PrintTo(const DispatchCase &c, std::ostream *os)
{
    *os << enumName(c.element).toStdString() << " -> " << c.view;
}

class ElementDispatch : public ElementsTest, public ::testing::WithParamInterface<DispatchCase>
{
};

TEST_P(ElementDispatch, BuildsTheViewOfTheKind)
{
    const DispatchCase &c = GetParam();
    EXPECT_EQ(editorElementViewName(c.element), QString::fromUtf8(c.view));
    // The arguments differ from the defaults a view could fall back on: two columns, a key prefix
    // and a collapsed start. A value dropped on the way to the view would show in the checks
    // below.
    QWidget *view = editorElementBuilder(2, u"shipment_"_s, c.element, true, root.get());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->parentWidget(), root.get());
    // Two outcomes are accepted. A pending view carries its name and arguments for inspection; a
    // finished one is known by its class. A kind can so move from pending to finished without a
    // change to the table.
    if (auto *pending = qobject_cast<PendingElementView *>(view)) {
        EXPECT_EQ(pending->viewName(), QString::fromUtf8(c.view));
        EXPECT_EQ(pending->args().element, c.element);
        EXPECT_EQ(pending->args().columnCount, 2);
        EXPECT_EQ(pending->args().keyPrefix, u"shipment_"_s);
        EXPECT_TRUE(pending->args().startCollapsed);
    } else {
        // The class name comes from the meta object, which reports the nearest class that declares
        // Q_OBJECT. A view without that macro would give its base's name and fail here.
        EXPECT_EQ(QString::fromLatin1(view->metaObject()->className()),
            u"qor_editors::"_s + QString::fromUtf8(c.view));
    }
}

// Several kinds share a view: content and compoundItems both lead to DetailContentBuilder, and
// five kinds to FixedFields. Test names are therefore taken from the kind, since GoogleTest
// requires them to be unique within the suite.
INSTANTIATE_TEST_SUITE_P(EveryKind, ElementDispatch,
    ::testing::Values(DispatchCase {EditorElements::additionalFields, "OptionalFields"},
        DispatchCase {EditorElements::addressInfo, "FixedFields"},
        DispatchCase {EditorElements::attachments, "DetailAttachments"},
        DispatchCase {EditorElements::cc, "DetailCCBuilder"},
        DispatchCase {EditorElements::content, "DetailContentBuilder"},
        DispatchCase {EditorElements::coreItem, "CoreItemDetail"},
        DispatchCase {EditorElements::compoundItems, "DetailContentBuilder"},
        DispatchCase {EditorElements::customValues, "FixedValues"},
        DispatchCase {EditorElements::date, "DetailDate"},
        DispatchCase {EditorElements::details, "FixedFields"},
        DispatchCase {EditorElements::addItem, "EntityEditor"},
        DispatchCase {EditorElements::log, "DetailActivityLog"},
        DispatchCase {EditorElements::extraFields, "FixedFields"},
        DispatchCase {EditorElements::addRelation, "EntityEditor"},
        DispatchCase {EditorElements::otherFields, "FixedFields"},
        DispatchCase {EditorElements::lockedFields, "FixedFields"},
        DispatchCase {EditorElements::qr, "DetailQrCode"},
        DispatchCase {EditorElements::receiver, "ComplexAddress"},
        DispatchCase {EditorElements::reference, "DetailReference"},
        DispatchCase {EditorElements::sender, "ComplexAddress"},
        DispatchCase {EditorElements::selectValues, "SelectValues"},
        DispatchCase {EditorElements::addresses, "DetailAddresses"},
        DispatchCase {EditorElements::status, "DetailStatus"},
        DispatchCase {EditorElements::summary, "ShipmentSummary"},
        DispatchCase {EditorElements::templates, "TemplateSelector"},
        DispatchCase {EditorElements::transporter, "SimpleAddress"},
        DispatchCase {EditorElements::selectList, "SelectList"},
        DispatchCase {EditorElements::multiSelectList, "SelectList"}),
    [](const auto &info) { return qor_test::testName(enumName(info.param.element)); });

TEST(ElementDispatchTable, HasAViewForEveryKind)
{
    // The table above names each kind once; a kind added later must join it.
    EXPECT_EQ(enumCount<EditorElements>, 28u);
    for (EditorElements element : enumValues<EditorElements>())
        EXPECT_FALSE(editorElementViewName(element).isEmpty()) << enumName(element).toStdString();
}

TEST_F(ElementsTest, BuilderHandsEachViewItsOwnArguments)
{
    // Views that are not written yet keep what they were given, so the arguments are checked
    // on them; a written view takes the same.
    auto argsOf = [this](EditorElements element) -> std::optional<ElementViewArgs> {
        // The cast gives null for a finished view, and argsOf then returns nullopt. The blocks
        // below are skipped for such a kind, so this test has something to check just while the
        // view is pending.
        auto *view = qobject_cast<PendingElementView *>(
            editorElementBuilder(0, {}, element, false, root.get()));
        return view ? std::optional(view->args()) : std::nullopt;
    };
    if (auto content = argsOf(EditorElements::content)) {
        EXPECT_FALSE(content->compound);
        EXPECT_EQ(content->titleKey, u"editor_element.transaction_content"_s);
        EXPECT_EQ(content->addButtonKey, u"item_contents.button_add_item"_s);
        EXPECT_EQ(content->columnCount, 1) << "a column count below 1 is taken as 1";
    }
    // This kind shares its view with content, so the compound flag and the two keys are what tell
    // them apart.
    if (auto compound = argsOf(EditorElements::compoundItems)) {
        EXPECT_TRUE(compound->compound);
        EXPECT_EQ(compound->titleKey, u"editor_element.compound_items"_s);
        EXPECT_EQ(compound->addButtonKey, u"editor_element.add_child_item_contents"_s);
    }
    // Receiver and sender also share one view and differ in the pair of fields they edit. A
    // swapped pair would show one side's address under the other.
    if (auto receiver = argsOf(EditorElements::receiver)) {
        EXPECT_EQ(receiver->mainField, EditFields::receiver);
        EXPECT_EQ(receiver->alternativeField, EditFields::altReceiver);
    }
    if (auto sender = argsOf(EditorElements::sender)) {
        EXPECT_EQ(sender->mainField, EditFields::sender);
        EXPECT_EQ(sender->alternativeField, EditFields::altSender);
    }
    // The transporter has a single address, so the alternative field must be absent rather than
    // set to some neutral value.
    if (auto transporter = argsOf(EditorElements::transporter)) {
        EXPECT_EQ(transporter->mainField, EditFields::relation);
        EXPECT_EQ(transporter->alternativeField, std::nullopt);
        EXPECT_EQ(transporter->titleKey, u"editor_element.transporter_company"_s);
    }
}

TEST_F(ElementsTest, RegisteredViewTakesThePlaceOfThePendingOne)
{
    // A view from a package built on the editors, made with the builder's arguments.
    static ElementViewArgs received;
    // The factory captures nothing: it reaches the received arguments because they are static. The
    // registration is keyed by view name, not by kind, so it would apply to each kind that maps to
    // DetailActivityLog.
    registerElementView(u"DetailActivityLog"_s, [](const ElementViewArgs &args, QWidget *parent) {
        received = args;
        auto *view = new QWidget(parent);
        view->setObjectName(u"registered log"_s);
        return view;
    });
    QWidget *view = editorElementBuilder(3, u"shipment_"_s, EditorElements::log, true, root.get());
    EXPECT_EQ(view->objectName(), u"registered log"_s);
    EXPECT_EQ(view->parentWidget(), root.get());
    EXPECT_EQ(received.element, EditorElements::log);
    EXPECT_EQ(received.columnCount, 3);
    EXPECT_EQ(received.keyPrefix, u"shipment_"_s);
    EXPECT_TRUE(received.startCollapsed);
    // Another kind keeps its own view.
    EXPECT_NE(qobject_cast<PendingElementView *>(
                  editorElementBuilder(1, {}, EditorElements::attachments, false, root.get())),
        nullptr);

    // A null factory withdraws the registration and the pending view returns. The cleanup matters
    // beyond this test, since registrations don't belong to the fixture: one left behind would
    // give the plain widget to a later test that builds the log.
    registerElementView(u"DetailActivityLog"_s, nullptr);
    EXPECT_NE(qobject_cast<PendingElementView *>(
                  editorElementBuilder(1, {}, EditorElements::log, false, root.get())),
        nullptr);
}

TEST_F(ElementsTest, OnlyTheLockedFieldsShowAmounts)
{
    host.setText(EditFields::amount, u"1234.5"_s);
    showRoot();
    auto shownBy = [this](EditorElements element) {
        // The element is given the amount as its one field, so the row looked up afterwards is the
        // row under test. The same field and host text serve all three elements, which leaves the
        // element kind as the sole difference.
        model->setElementFields(element, {EditFields::amount});
        auto *view
            = qobject_cast<FixedFields *>(editorElementBuilder(1, {}, element, false, root.get()));
        // The field views build their rows once they are shown in the tree.
        if (view)
            place(view)->show();
        // A view of another class or a missing row becomes a readable text in the result, so the
        // comparison fails with a message instead of a null access.
        auto *text = view
            ? qobject_cast<EditorTextElement *>(view->fieldElement(EditFields::amount))
            : nullptr;
        return text ? text->shownText() : u"no text element"_s;
    };
    // The host text is 1234.5 in all three cases. The locked fields pass it through the euro
    // format, while the other two show the digits as entered.
    EXPECT_EQ(shownBy(EditorElements::lockedFields), formatDecimal(1234.5, u"€"_s));
    EXPECT_EQ(shownBy(EditorElements::addressInfo), u"1234.5"_s);
    EXPECT_EQ(shownBy(EditorElements::details), u"1234.5"_s);
}

// The switcher -------------------------------------------------------------------------------

TEST_F(ElementsTest, HiddenElementTakesNoRoomAndFadesInWhenShown)
{
    // The element is removed before the switcher exists, so it starts out hidden. The first checks
    // then cover the initial state and not the end of a fade.
    host.visibleElements.erase(EditorElements::date);
    auto *switcher = place(new ElementSwitcher(&tallView, EditorElements::date, {}, root.get()));
    // As in the element column, spare height goes below the elements.
    static_cast<QVBoxLayout *>(root->layout())->addStretch(1);
    showRoot();
    EXPECT_FALSE(switcher->isShowingView());
    EXPECT_EQ(switcher->view(), nullptr);
    EXPECT_EQ(switcher->sizeHint().height(), 0);
    EXPECT_EQ(switcher->height(), 0);

    // Changing the set alone is not noticed; the notification makes the switcher ask the host
    // again. By the time the call returns the view exists and its 300 ms fade is running, and the
    // height follows once the layout has caught up.
    host.visibleElements.insert(EditorElements::date);
    model->notifyListeners();
    ASSERT_TRUE(switcher->isShowingView());
    ASSERT_NE(switcher->view(), nullptr);
    ASSERT_NE(switcher->fader(), nullptr);
    EXPECT_EQ(switcher->fader()->durationMs(), 300);
    EXPECT_TRUE(switcher->fader()->isAnimating());
    ASSERT_TRUE(settles([&] { return !switcher->fader()->isAnimating(); }));
    ASSERT_TRUE(settles([&] { return switcher->height() == 40; })) << switcher->height();

    // Hidden again: the view goes, and with it the room.
    host.visibleElements.erase(EditorElements::date);
    model->notifyListeners();
    // The switcher reports the element as hidden right after the notification, while the fade and
    // the height need the event loop. Both are polled, since the room is given up after the state
    // has changed.
    EXPECT_FALSE(switcher->isShowingView());
    ASSERT_TRUE(settles([&] { return !switcher->fader()->isAnimating(); }));
    ASSERT_TRUE(settles([&] { return switcher->height() == 0; })) << switcher->height();
}

TEST_F(ElementsTest, AdditionalFieldsShowWhateverTheHostSays)
{
    // With nothing visible according to the host, an ordinary element would start without a view.
    // This kind gets its view all the same, and has no fader because it never switches.
    host.visibleElements.clear();
    auto *switcher = place(
        new ElementSwitcher(&tallView, EditorElements::additionalFields, u"a"_s, root.get()));
    QWidget *view = switcher->view();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(switcher->isShowingView());
    EXPECT_EQ(switcher->fader(), nullptr);
    switcher->setSwitchKey(u"b"_s);
    model->notifyListeners();
    EXPECT_EQ(switcher->view(), view) << "the always-shown element never restarts";
}

TEST_F(ElementsTest, NewSwitchKeyRestartsTheViewAndTheSameKeyKeepsIt)
{
    int made = 0;
    // The count rises with each call of the factory, so it tells a rebuilt view from a kept one
    // without relying on widget addresses.
    auto counting = [&made](QWidget *parent) {
        ++made;
        return tallView(parent);
    };
    auto *switcher
        = place(new ElementSwitcher(counting, EditorElements::reference, u"save"_s, root.get()));
    QWidget *first = switcher->view();
    ASSERT_NE(first, nullptr);

    // Neither a notification nor setting the key it already has may restart the view, for a
    // restart would throw away what the user has open or half typed. The count stays at 1 until
    // the key really changes.
    model->notifyListeners();
    switcher->setSwitchKey(u"save"_s);
    EXPECT_EQ(switcher->view(), first);
    EXPECT_EQ(made, 1);

    switcher->setSwitchKey(u"transit"_s);
    EXPECT_NE(switcher->view(), nullptr);
    EXPECT_NE(switcher->view(), first);
    EXPECT_EQ(made, 2);
    EXPECT_EQ(switcher->switchKey(), u"transit"_s);
}

// The element column -------------------------------------------------------------------------

TEST_F(ElementsTest, ColumnBuildsOneSwitchedEntryPerElementAndFollowsTheKey)
{
    model->setEditorElements({EditorElements::date, EditorElements::reference});
    auto *editor = place(new QorEditorElement({EditorElements::date, EditorElements::reference},
        EditorElements::date, u"a"_s, 2, u"shipment_"_s, true, root.get()));
    ASSERT_EQ(editor->elementCount(), 2);
    EXPECT_EQ(editor->switcherAt(0)->element(), EditorElements::date);
    EXPECT_EQ(editor->switcherAt(1)->element(), EditorElements::reference);
    QWidget *view = editor->switcherAt(1)->view();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->objectName().isEmpty() ? QString::fromLatin1(view->metaObject()->className())
                                           : view->objectName(),
        view->objectName().isEmpty() ? u"qor_editors::DetailReference"_s : view->objectName());

    // The column passes its key on to its switchers. Setting a again keeps the view, b remakes it,
    // and the first entry's key shows that the change reaches more than the entry looked at.
    editor->setSwitchKey(u"a"_s);
    EXPECT_EQ(editor->switcherAt(1)->view(), view);
    editor->setSwitchKey(u"b"_s);
    EXPECT_NE(editor->switcherAt(1)->view(), view);
    EXPECT_EQ(editor->switcherAt(0)->switchKey(), u"b"_s);
}

TEST_F(ElementsTest, ShipmentColumnRefreshesInPlaceOnNotification)
{
    const QList<EditorElements> elements {EditorElements::status, EditorElements::date,
        EditorElements::sender, EditorElements::receiver, EditorElements::content,
        EditorElements::additionalFields, EditorElements::cc, EditorElements::transporter};
    model->setEditorElements(elements);
    model->setTextFields({EditFields::note});
    host.setText(EditFields::note, u"a note"_s);
    auto *editor = place(new QorEditorElement(
        elements, EditorElements::date, u"save"_s, 2, u"shipment_"_s, true, root.get()));
    showRoot();
    QList<QWidget *> views;
    for (int i = 0; i < editor->elementCount(); ++i)
        views.append(editor->switcherAt(i)->view());
    EXPECT_FALSE(views.contains(nullptr));

    // The host's state is changed before notifying, so the column has something to refresh and the
    // unchanged pointers mean more than a skipped update. Three rounds show that repeated
    // notifications don't remake a view either.
    host.editingFields.insert(EditFields::itemContents);
    for (int round = 0; round < 3; ++round)
        model->notifyListeners();
    // Queued work gets to run before the comparison, so that a rebuild put off to the event loop
    // would be caught as well.
    QCoreApplication::processEvents();
    for (int i = 0; i < editor->elementCount(); ++i)
        EXPECT_EQ(editor->switcherAt(i)->view(), views.at(i))
            << enumName(elements.at(i)).toStdString();
}

TEST_F(ElementsTest, ColumnFocusesTheInitialElementAfterItsFirstFrame)
{
    const QList<EditorElements> elements {
        EditorElements::date, EditorElements::reference, EditorElements::log};
    model->setEditorElements(elements);
    // The spy is attached before the column is built, so a request sent during construction would
    // be counted too and break the expected total of one.
    QSignalSpy scrolls(model->scrollController(), &EditorScrollController::scrollToIndexRequested);
    place(new QorEditorElement(elements, EditorElements::reference, {}, 1, {}, false, root.get()));
    EXPECT_EQ(model->activeElement(), EditorElements::date) << "not before the first frame";
    // The root is not shown in this test. The event loop that runs while polling is what lets the
    // column take its initial focus, and the request that comes with it names index 1, the place
    // of reference in the list.
    ASSERT_TRUE(settles([&] { return model->activeElement() == EditorElements::reference; }));
    ASSERT_EQ(scrolls.size(), 1);
    EXPECT_EQ(scrolls.at(0).at(0).toInt(), 1);
}

TEST_F(ElementsTest, TapAnywhereInAnElementFocusesIt)
{
    auto *editor = placeThreeElementColumn();
    showRoot();
    QSignalSpy scrolls(model->scrollController(), &EditorScrollController::scrollToIndexRequested);

    // Deep inside the element's view: a child that takes the tap for itself.
    auto *button = new QToolButton(editor->switcherAt(2)->view());
    click(button);
    EXPECT_EQ(model->activeElement(), EditorElements::log);
    ASSERT_EQ(scrolls.size(), 1) << "one tap, one focus, however far the event climbs";
    EXPECT_EQ(scrolls.at(0).at(0).toInt(), 2);

    // The log is already active from the tap before, so the total of requests stays at 1. A
    // request here would move the column under the user's pointer.
    click(editor->entryAt(2));
    EXPECT_EQ(scrolls.size(), 1) << "the active element does not scroll";

    click(editor->entryAt(0));
    EXPECT_EQ(model->activeElement(), EditorElements::date);

    // The root lies outside the column's entries, so the active element stays what the last tap
    // made it.
    click(root.get());
    EXPECT_EQ(model->activeElement(), EditorElements::date) << "outside every element";
}

TEST_F(ElementsTest, ColumnScrollsWhereTheScrollControllerAsks)
{
    auto *editor = placeThreeElementColumn(500);
    showRoot();
    QScrollBar *bar = editor->scrollArea()->verticalScrollBar();
    // The scroll range is known only after the layout has run. A scroll asked for before then
    // would be cut to 0 and the positions below would mean nothing.
    ASSERT_TRUE(settles([&] { return bar->maximum() > 0; }));

    // A duration of 0 jumps before the call returns, so the value is read without waiting. The
    // request with 200 ms below is animated: it reports scrolling first and reaches 0 later.
    model->scrollController()->scrollToIndex(1, 0);
    EXPECT_EQ(bar->value(), editor->entryAt(1)->y());

    model->scrollController()->scrollToIndex(0, 200);
    EXPECT_TRUE(editor->isScrolling());
    ASSERT_TRUE(settles([&] { return bar->value() == 0; })) << bar->value();

    // The last entry cannot reach the top: the list stops at its end.
    model->scrollController()->scrollToIndex(2, 0);
    // Taking entries of 500 px without gaps and a viewport of 640 px, the content is 1500 px tall
    // and the bar ends at 860. The top of entry 2 at 1000 is out of reach.
    EXPECT_EQ(bar->value(), bar->maximum());
    // Index 7 has no entry among the three, and the bar is left at its end.
    model->scrollController()->scrollToIndex(7, 0);
    EXPECT_EQ(bar->value(), bar->maximum());
}

// A field put into an element's view at a height of its own; nothing else in the column takes
// the focus, so Tab walks these fields only.
QLineEdit *fieldAt(QorEditorElement *editor, int entry, int y)
{
    // The field is given a position by hand and not added to the view's layout, so it stays at the
    // height the test asks for. The height counts from the top of the entry's view, not of the
    // column.
    auto *field = new QLineEdit(editor->switcherAt(entry)->view());
    field->setGeometry(10, y, 200, 30);
    field->show();
    return field;
}

// The column moves only to bring a field that takes the focus into view, and then by no more
// than that: a field in view stays where it is, clicked in another element or tabbed into, so
// the next click lands where the user aims.
TEST_F(ElementsTest, ColumnStaysPutForAFieldInViewAndMovesJustEnoughForOneOutOfView)
{
    auto *editor = placeThreeElementColumn(500);
    // If entries stack without gaps and their views start at the top, the fields lie at 320, 800
    // and 1300 in the content, each 30 px tall. The first two fit in one view of about 640 px, the
    // third does not.
    QLineEdit *nearTop = fieldAt(editor, 0, 320);
    QLineEdit *middle = fieldAt(editor, 1, 300);
    QLineEdit *below = fieldAt(editor, 2, 300);
    // The search is recursive and runs after the fields are made, so they must be left out by
    // name. A widget that kept its focus policy would be an extra stop for Tab and upset the order
    // checked below.
    for (QWidget *widget : root->findChildren<QWidget *>()) {
        if (widget != nearTop && widget != middle && widget != below)
            widget->setFocusPolicy(Qt::NoFocus);
    }
    showRoot();
    // Key events reach a focused field only in the active window, so exposure alone is not enough
    // here.
    root->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(root.get()));
    QScrollBar *bar = editor->scrollArea()->verticalScrollBar();
    const int viewHeight = editor->scrollArea()->viewport()->height();
    ASSERT_TRUE(settles([&] { return bar->maximum() > 0; }));
    const auto contentTop = [&](QWidget *field) {
        return field->mapTo(editor->scrollArea()->widget(), QPoint(0, 0)).y();
    };
    // The user has scrolled to where the first and second fields are both in view.
    bar->setValue(contentTop(nearTop) - 20);
    // The value is read back from the bar, which may have cut the request to its range. With the
    // field at 320 it is 300.
    const int scrolled = bar->value();
    // These two guard the setup: the middle field must be wholly in view and the last one wholly
    // out, or the checks that follow would pass or fail for the wrong reason.
    ASSERT_LT(contentTop(middle) + middle->height(), scrolled + viewHeight);
    ASSERT_GT(contentTop(below), scrolled + viewHeight);

    // A click into the field of another element makes that element active where it stands.
    QTest::mouseClick(middle, Qt::LeftButton, {}, middle->rect().center());
    ASSERT_TRUE(middle->hasFocus());
    EXPECT_EQ(model->activeElement(), EditorElements::reference);
    // Staying put can't be polled for, since it is true from the start. The fixed wait gives a
    // wrongly started scroll time to show itself.
    QTest::qWait(300);
    EXPECT_EQ(bar->value(), scrolled) << "clicked in view";

    // Back by Shift+Tab to the field 20 px under the top edge.
    QTest::keyClick(middle, Qt::Key_Backtab);
    ASSERT_TRUE(nearTop->hasFocus());
    EXPECT_EQ(bar->value(), scrolled) << "tabbed to in view";

    // On by Tab, past the field in view to the one below the bottom edge: its bottom comes to
    // the bottom edge.
    QTest::keyClick(nearTop, Qt::Key_Tab);
    ASSERT_TRUE(middle->hasFocus());
    EXPECT_EQ(bar->value(), scrolled) << "tabbed to in view";
    QTest::keyClick(middle, Qt::Key_Tab);
    ASSERT_TRUE(below->hasFocus());
    // In the numbers above the field ends at 1330, so a view of 640 px has to start at 690. The
    // field at 800 is still visible from there.
    EXPECT_EQ(bar->value(), contentTop(below) + below->height() - viewHeight)
        << "out of view, brought just into it";
    // And back up to the one now above the top edge: its top comes to the top edge.
    QTest::keyClick(below, Qt::Key_Backtab);
    // The first step lands on the middle field, which is in view at 690 and moves nothing. The
    // second lands at 320, above the edge, so the bar goes to 320.
    QTest::keyClick(middle, Qt::Key_Backtab);
    ASSERT_TRUE(nearTop->hasFocus());
    EXPECT_EQ(bar->value(), contentTop(nearTop)) << "out of view, brought just into it";
}

// The card -----------------------------------------------------------------------------------

TEST_F(ElementsTest, CardStacksItsRowsUnderTheTitle)
{
    auto *first = new QLabel(u"one"_s);
    auto *second = new QLabel(u"two"_s);
    auto *footer = new QLabel(u"footer"_s);
    auto *card = place(new EditorCard({first, second}, footer, false, u"Title"_s, root.get()));
    EXPECT_EQ(card->title(), u"Title"_s);
    EXPECT_FALSE(card->header()->isHidden());
    // The rows live in the inner card, while the footer hangs on the outer widget and so stays
    // outside the card's frame and margins. The labels are made without a parent and taken over by
    // the card.
    EXPECT_EQ(first->parentWidget(), card->card());
    EXPECT_EQ(card->footer(), footer);
    EXPECT_EQ(footer->parentWidget(), card);
    const QMargins margins = card->card()->layout()->contentsMargins();
    EXPECT_EQ(margins, QMargins(15, 10, 15, 10));

    // The pointer clears itself when the label is destroyed, so the deletion can be seen without
    // touching freed memory. It must have happened by the time setRows returns; the row listed
    // again survives.
    QPointer<QLabel> dropped = first;
    card->setRows({second});
    EXPECT_TRUE(dropped.isNull()) << "a row no longer listed is deleted";
    EXPECT_EQ(card->rows(), QList<QWidget *> {second});

    // The title is given here as well, so the hidden header is due to the flag and not to an empty
    // text. A null footer is allowed and stays null.
    auto *hidden = place(new EditorCard({}, nullptr, true, u"Title"_s, root.get()));
    EXPECT_TRUE(hidden->header()->isHidden());
    EXPECT_EQ(hidden->footer(), nullptr);
}

// The text element ---------------------------------------------------------------------------

struct TextStatusCase
{
    // The first four members describe the host, the others what must be seen. An empty marker
    // means no marker widget, and an empty shownPrevious means no old text.
    const char *name;
    bool history;
    const char *previous;
    const char *current;
    EditorFieldValueStatuses status;
    const char *marker;
    const char *shownPrevious;
    bool struck;
};

class TextElementStatus : public ElementsTest, public ::testing::WithParamInterface<TextStatusCase>
{
};

TEST_P(TextElementStatus, MarksTheFieldAndShowsThePreviousValue)
{
    const TextStatusCase &c = GetParam();
    host.setText(EditFields::note, QString::fromUtf8(c.current));
    if (c.history)
        host.historyFields.insert(EditFields::note);
    // The previous text is set even when the field has no history. That is how the NoHistory case
    // shows that the history flag, not a differing text, decides: old and new differ there, yet
    // the status is newValue and nothing is marked.
    host.previousTexts[EditFields::note] = QString::fromUtf8(c.previous);
    auto *text = place(new EditorTextElement(
        EditorElements::additionalFields, EditFields::note, u"Note"_s, false, root.get()));

    EXPECT_EQ(text->info()->status(), c.status);
    // A missing marker stops the test with a clear message when one is expected. The comparison
    // after it also covers the opposite case, where a marker appears that should not.
    if (*c.marker) {
        ASSERT_NE(text->marker(), nullptr);
    }
    EXPECT_EQ(text->marker() ? text->marker()->objectName() : QString(),
        *c.marker ? u"marker_"_s + QString::fromUtf8(c.marker) : QString());
    // The line under the value is hidden when there is no old text to show, except for an added
    // value, where it stays visible with empty text. Added gives true and false, so not hidden;
    // Unchanged gives true and true, so hidden.
    EXPECT_EQ(text->info()->isHidden(),
        !*c.shownPrevious && c.status != EditorFieldValueStatuses::addedValue);
    EXPECT_EQ(text->info()->text(), QString::fromUtf8(c.shownPrevious));
    EXPECT_EQ(text->info()->isStruckThrough(), c.struck);
    EXPECT_EQ(text->body()->inputs().bold, c.history) << "a field with history is emphasised";
    EXPECT_EQ(text->body()->inputs().valueText, QString::fromUtf8(c.current));
    EXPECT_EQ(text->info()->parentWidget(), text->body()) << "the previous value sits under it";
}

// With history on, the pair of texts decides: an empty old text means added, an empty new one
// deleted, two different ones changed and two equal ones persisted. The old text is struck through
// in the two cases that show it.
INSTANTIATE_TEST_SUITE_P(Statuses, TextElementStatus,
    ::testing::Values(TextStatusCase {"NoHistory", false, "old", "new",
                          EditorFieldValueStatuses::newValue, "", "", false},
        TextStatusCase {
            "Added", true, "", "new", EditorFieldValueStatuses::addedValue, "add_box", "", false},
        TextStatusCase {"Cleared", true, "old", "", EditorFieldValueStatuses::deletedValue,
            "delete_outline", "old", true},
        TextStatusCase {"Changed", true, "old", "new", EditorFieldValueStatuses::changedValue,
            "error_outline", "old", true},
        TextStatusCase {"Unchanged", true, "same", "same", EditorFieldValueStatuses::persistedValue, "",
            "", false}),
    [](const auto &info) { return std::string(info.param.name); });

// Four combinations of editing and default, with what must stand behind the text. The button needs
// editing and a field that is not default; the gap needs viewing. An edited default field has
// neither.
struct TrailingCase
{
    const char *name;
    bool editing;
    bool isDefault;
    bool removeButton;
    bool gap;
};

class TextElementTrailing : public ElementsTest, public ::testing::WithParamInterface<TrailingCase>
{
};

TEST_P(TextElementTrailing, RemoveButtonOnlyForAnOptionalFieldBeingEdited)
{
    const TrailingCase &c = GetParam();
    host.setText(EditFields::number, u"12"_s);
    // Editing is switched on through itemContents, not through the number field itself. The
    // element must follow that field for its editable state and its remove button.
    if (c.editing)
        host.editingFields.insert(EditFields::itemContents);
    if (c.isDefault)
        host.defaultFields.insert(EditFields::number);
    auto *text = place(new EditorTextElement(
        EditorElements::additionalFields, EditFields::number, u"Number"_s, false, root.get()));
    EXPECT_EQ(text->body()->inputs().editable, c.editing);
    EXPECT_EQ(text->removeButton() != nullptr, c.removeButton);
    EXPECT_EQ(text->gap() != nullptr, c.gap);
    if (text->gap()) {
        EXPECT_EQ(text->gap()->width(), 20);
    }
    if (text->removeButton()) {
        // Removing goes through the host as a toggle of the field. The pair recorded must name the
        // element as well, because a field alone would not say where it is to be removed.
        text->removeButton()->click();
        ASSERT_EQ(host.toggles.size(), 1);
        EXPECT_EQ(
            host.toggles.at(0), std::pair(EditorElements::additionalFields, EditFields::number));
    }
}

INSTANTIATE_TEST_SUITE_P(EditAndDefault, TextElementTrailing,
    ::testing::Values(TrailingCase {"EditingOptional", true, false, true, false},
        TrailingCase {"EditingDefault", true, true, false, false},
        TrailingCase {"ViewingOptional", false, false, false, true},
        TrailingCase {"ViewingDefault", false, true, false, true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ElementsTest, TextElementRefreshesInPlaceAndTypingReachesTheHost)
{
    // The host hands out the controller it keeps for the field, so the test can type through it
    // just as the body does. Comparing handles proves that the element works on the host's text
    // and not on a copy.
    TextControllerHandle controller = host.setText(EditFields::note, u"first"_s);
    auto *text = place(new EditorTextElement(
        EditorElements::additionalFields, EditFields::note, u"Note"_s, false, root.get()));
    DetailBodyText *body = text->body();
    EXPECT_EQ(text->controller(), controller);
    ASSERT_NE(text->gap(), nullptr);

    // Going from viewing to editing swaps the gap for the remove button but must keep the body. A
    // new body would take the cursor and the focus away from a user who is typing.
    host.editingFields.insert(EditFields::itemContents);
    model->notifyListeners();
    EXPECT_EQ(text->body(), body) << "the body is updated, not remade";
    EXPECT_TRUE(body->inputs().editable);
    EXPECT_EQ(body->inputs().controller, controller.get());
    EXPECT_NE(text->removeButton(), nullptr);
    EXPECT_EQ(text->gap(), nullptr);

    // No notification follows here: the new text reaches the body from the controller itself.
    controller->setText(u"typed"_s);
    EXPECT_EQ(body->inputs().valueText, u"typed"_s);
}

TEST_F(ElementsTest, CurrencyFieldShowsAnAmountInEuro)
{
    host.setText(EditFields::amount, u"1234.5"_s);
    // The second field is also built as a currency field, but its text can't be read as a number.
    // It must come through unchanged instead of turning into an amount of zero.
    host.setText(EditFields::note, u"not a number"_s);
    auto *amount = place(new EditorTextElement(
        EditorElements::lockedFields, EditFields::amount, u"Amount"_s, true, root.get()));
    auto *note = place(new EditorTextElement(
        EditorElements::lockedFields, EditFields::note, u"Note"_s, true, root.get()));
    EXPECT_EQ(amount->shownText(), formatDecimal(1234.5, u"€"_s));
    EXPECT_EQ(amount->body()->inputs().valueText, formatDecimal(1234.5, u"€"_s));
    EXPECT_EQ(note->shownText(), u"not a number"_s) << "text that is no number shows as typed";
}

// The optional-field selector ----------------------------------------------------------------

TEST_F(ElementsTest, OptionalFieldButtonsAreSelectedWhileTheirFieldIsEditedAndToggleIt)
{
    model->setTextFields({EditFields::note, EditFields::orderNumber});
    host.editingFields.insert(EditFields::note);
    auto *selector
        = place(new AdditionalFieldSelector(EditorElements::additionalFields, 1.0, root.get()));
    QList<QorSelectorButton *> buttons = selector->buttons();
    ASSERT_EQ(buttons.size(), 2);
    // The caret before the key is how the test's language marks a text that went through it. An
    // untranslated label would show up without it.
    EXPECT_EQ(buttons[0]->label(), u"^editor_element.additionalFields_note"_s);
    EXPECT_TRUE(buttons[0]->isSelected());
    EXPECT_FALSE(buttons[1]->isSelected());

    buttons[1]->click();
    ASSERT_EQ(host.toggles.size(), 1);
    EXPECT_EQ(
        host.toggles.at(0), std::pair(EditorElements::additionalFields, EditFields::orderNumber));

    // The test moves the editing state from one field to the other itself and then notifies.
    // Selection is read from the host, so both buttons must flip while remaining the same objects.
    host.editingFields.insert(EditFields::orderNumber);
    host.editingFields.erase(EditFields::note);
    model->notifyListeners();
    EXPECT_EQ(selector->buttons(), buttons) << "the same buttons, updated in place";
    EXPECT_FALSE(buttons[0]->isSelected());
    EXPECT_TRUE(buttons[1]->isSelected());

    // A shorter list of fields changes the number of buttons, which an update in place can't
    // cover; the surplus button has to go.
    model->setTextFields({EditFields::note});
    model->notifyListeners();
    EXPECT_EQ(selector->buttons().size(), 1);
}

// Untranslated labels share their element's name at the start and often their last word: cut at
// the end they all read alike.
TEST_F(ElementsTest, OptionalFieldLabelsTooLongForTheirButtonsStayApart)
{
    QStringList labels;
    // The ten labels share their first 29 characters, and three of them also end in Number.
    // Cutting at the end or keeping just the last word would each leave some alike.
    for (const char *field : {"Number", "CmrBol", "OrderNumber", "TransportStopNumber", "Note",
             "TransportNumber", "AltReceiver", "AltSender", "Relation", "PurchaseReference"})
        labels << u"EditorElementAdditionalFields"_s + QString::fromLatin1(field);
    QFont font;
    // A pixel size keeps the font independent of the screen's resolution, so the widths below ask
    // for the same amount of shortening everywhere.
    font.setPixelSize(16);
    const QFontMetricsF metrics(font);
    // 127 is a chip's room for text at 1280 by 720.
    for (const qreal width : {80.0, 127.0, 200.0}) {
        const QStringList shown = AdditionalFieldSelector::shownLabels(labels, font, width);
        ASSERT_EQ(shown.size(), labels.size());
        // At 80 px the texts need not all differ, but the width limit still holds for them. A set
        // drops duplicates, so equal sizes mean that no two labels look the same.
        if (width > 100) {
            EXPECT_EQ(QSet<QString>(shown.begin(), shown.end()).size(), labels.size())
                << width << ": " << shown.join(u" | "_s).toStdString();
        }
        for (const QString &text : shown)
            EXPECT_LE(metrics.horizontalAdvance(text), width) << text.toStdString();
    }
    // Labels that fit are shown as they are.
    EXPECT_EQ(AdditionalFieldSelector::shownLabels({u"Note"_s, u"Number"_s}, font, 200),
        (QStringList {u"Note"_s, u"Number"_s}));

    // On screen, narrow buttons show such texts, the whole label as their tool tip.
    model->setTextFields({EditFields::number, EditFields::orderNumber,
        EditFields::transportStopNumber, EditFields::transportNumber});
    auto *selector
        = place(new AdditionalFieldSelector(EditorElements::additionalFields, 1.0, root.get()));
    root->resize(300, 200);
    showRoot();
    QStringList painted;
    // The buttons start with whole labels and shorten them once their width is known. Whole labels
    // are already four different texts, so the second condition is needed to wait until the first
    // one has really been cut. The list lives outside the lambda for the failure message.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        painted.clear();
        for (QorSelectorButton *button : selector->buttons())
            painted << button->label();
        return QSet<QString>(painted.begin(), painted.end()).size() == 4
            && painted.first() != u"^editor_element.additionalFields_number"_s;
    })) << painted.join(u" | "_s).toStdString();
    // The tool tip keeps the whole label, since the shortened text alone may not tell the user
    // which field is meant.
    EXPECT_EQ(selector->buttons().first()->toolTip(), u"^editor_element.additionalFields_number"_s);
}
