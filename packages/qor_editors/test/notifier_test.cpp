/*
 * Exercises the editor model against a fake host that holds the field values and records what is
 * written. A test fills the host's maps and sets, asks it for a model, calls the model, then reads
 * the host's records and counts the model's change signals. The host is declared before the model
 * and so outlives it, and a spy is attached after any setup whose signals should not count. Tables
 * of cases cover focusing, writes, typed reads, visibility, value status and time zones, while
 * single tests cover derived lists and panes. Many checks compare object identity rather than
 * contents, so a value is built once and used on both sides.
 */
#include <qor_editors/notifier.h>
#include <qor_editors_test/fake_editor_host.h>
#include <qor_editors_test/marking_language_model.h>

#include "marked_language_test.h"

#include <qor_elements/custom_expansion_controller.h>
#include <qor_entities/item.h>
#include <qor_entities/json.h>
#include <qor_entities/transaction_log.h>
#include <qor_language/qor_language.h>
#include <qor_shared_preferences/qor_shared_preferences.h>
#include <qor_test_support/await.h>
#include <qor_test_support/printers.h>
#include <qor_test_support/time_zone.h>

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ctime>
#include <functional>

using namespace qor_editors;
using namespace Qt::StringLiterals;

namespace {

// Gives the cases an address when they need one but never look at its contents. Identity checks
// must reuse one result instead of calling this twice with the same text.
BaseAddress addressOf(const char *id)
{
    // A text names both the company and the location.
    return BaseAddress::fromDynamic(Json(id));
}

// Each call makes a separate line, even for an id used before. The content list test relies on
// this to get two lines with equal ids that are still different objects.
ItemContents lineOf(const char *id, const QList<ItemContents> &children = {})
{
    // The line is created from the placeholder item with just its id, and the children are then
    // set through withChanges, which returns the line that is handed back.
    return ItemContents::createNew(Item::placeholder(), {.id = QString::fromUtf8(id)})
        .withChanges({.children = children});
}

/// Cases make their values when they run: a text controller is an object that must not outlive
/// the application, as one made while the test table is registered would.
using MakeValue = std::function<EditorValue()>;

// Wraps a finished value for the case tables. It suits plain values that may exist before the
// application does; text controllers go through textOf instead.
template<typename T>
MakeValue keep(T value)
{
    // The value is captured by copy, because the case table keeps the function long after the
    // argument is gone.
    return [value] { return EditorValue(value); };
}

// Delays making the controller until the case runs. Every call of the returned function makes
// another controller, so a test that compares handles must call it once and keep the result.
MakeValue textOf(const char *text)
{
    // Only the pointer is captured, not the characters, so the text must live as long as the case
    // table. String literals do.
    return [text] { return EditorValue(makeTextController(QString::fromUtf8(text))); };
}

// --- focusing an element ---

struct FocusCase
{
    const char *name;
    QList<EditorElements> elements;
    // False takes the target out of the host's visible elements before the model is made; true
    // leaves the host's own set as it is.
    bool visible;
    EditorElements target;
    // When focusing is refused, this is the element that was active before the call.
    EditorElements expectedActive;
    int expectedScrollIndex; // -1: no scroll
};

class FocusOnElement : public ::testing::TestWithParam<FocusCase>
{
};

TEST_P(FocusOnElement, MovesAndScrollsOnlyToAShownListedOtherElement)
{
    const FocusCase &c = GetParam();
    FakeEditorHost host;
    // The host starts with the target visible, so only the hidden case has to change anything.
    if (!c.visible)
        host.visibleElements.erase(c.target);
    auto model = host.makeModel();
    model->setEditorElements(c.elements);
    // Both spies are attached after the elements are set, so they count only what focusing itself
    // causes.
    QSignalSpy scrolls(model->scrollController(), &EditorScrollController::scrollToIndexRequested);
    QSignalSpy changes(model.get(), &ChangeNotifier::changed);

    model->focusOnElement(c.target);

    EXPECT_EQ(model->activeElement(), c.expectedActive);
    // Moving the focus is announced by the scroll request alone; the model's general change signal
    // stays silent even when the active element changes.
    EXPECT_EQ(changes.count(), 0);
    if (c.expectedScrollIndex < 0) {
        EXPECT_EQ(scrolls.count(), 0);
    } else {
        // Stops the test here when there is no request, since the next lines index into the
        // recorded one.
        ASSERT_EQ(scrolls.count(), 1);
        EXPECT_EQ(scrolls.at(0).at(0).toInt(), c.expectedScrollIndex);
        EXPECT_EQ(scrolls.at(0).at(1).toInt(), 200);
    }
}

using E = EditorElements;
// A new model has the date active whatever the order of its list: in "alreadyActive" the date
// stands second and focusing it still does nothing. In "listedAndShown" the content stands at 1
// and 3, and the scroll goes to 1. The three refused cases each break one condition: being listed,
// being visible, or differing from the active element.
INSTANTIATE_TEST_SUITE_P(Cases, FocusOnElement,
    ::testing::Values(FocusCase {"notListed", {E::date, E::sender}, true, E::receiver, E::date, -1},
        FocusCase {"hiddenButListed", {E::date, E::sender}, false, E::sender, E::date, -1},
        FocusCase {"alreadyActive", {E::sender, E::date}, true, E::date, E::date, -1},
        // The first place of an element listed twice is the one scrolled to.
        FocusCase {"listedAndShown", {E::date, E::content, E::sender, E::content}, true, E::content,
            E::content, 1}),
    [](const auto &info) { return std::string(info.param.name); });

// The date is active at the start, yet it can be scrolled to once the focus has moved away. This
// shows that the comparison uses the current active element and not the initial one.
TEST(QorEditorModel, FocusMovesOnFromTheFocusedElement)
{
    FakeEditorHost host;
    auto model = host.makeModel();
    model->setEditorElements({E::date, E::sender, E::receiver});
    QSignalSpy scrolls(model->scrollController(), &EditorScrollController::scrollToIndexRequested);
    model->focusOnElement(E::receiver);
    // Repeating the same target adds no request, so the three calls give two scrolls: to 2 for the
    // receiver, then to 0 for the date.
    model->focusOnElement(E::receiver);
    model->focusOnElement(E::date);
    ASSERT_EQ(scrolls.count(), 2);
    EXPECT_EQ(scrolls.at(1).at(0).toInt(), 0);
    EXPECT_EQ(model->activeElement(), E::date);
}

// --- writes: who writes what, and who notifies ---

struct WriteCase
{
    const char *name;
    // Runs before the model is made, to put the host in the state the operation will find.
    std::function<void(FakeEditorHost &)> arrange;
    std::function<void(QorEditorModel &)> act;
    // Counts values written through the host. Toggles of optional fields are recorded apart from
    // them, so deselecting a field expects 0 writes and 1 toggle.
    int expectedWrites;
    int expectedToggles;
    // True means exactly one change signal from the model, not at least one; false means none.
    bool notifies;
    // Does nothing by default, so cases that expect no record can leave it out. Cases that set it
    // look at the first record and expect one to be there.
    std::function<void(const FakeEditorHost &)> check = [](const FakeEditorHost &) {};
};

class EditorWrites : public ::testing::TestWithParam<WriteCase>
{
};

TEST_P(EditorWrites, WriteThroughTheHostAndNotifyAsTheOperationSays)
{
    const WriteCase &c = GetParam();
    FakeEditorHost host;
    c.arrange(host);
    auto model = host.makeModel();
    // Attached after arranging and making the model, so only the operation under test can be
    // counted.
    QSignalSpy changes(model.get(), &ChangeNotifier::changed);

    c.act(*model);

    EXPECT_EQ(host.writes.size(), c.expectedWrites);
    EXPECT_EQ(host.toggles.size(), c.expectedToggles);
    EXPECT_EQ(changes.count(), c.notifies ? 1 : 0);
    c.check(host);
}

const DataValue choiceA(u"a"_s, u"A"_s, u"a"_s, false);
const DataValue choiceB(u"b"_s, u"B"_s, u"b"_s, false);
// Shares its identifier with choiceA but differs in display text and selection. It shows that
// changeDataValue decides by identifier alone and drops a choice that differs only in the rest.
const DataValue choiceA2(u"a"_s, u"Another A"_s, u"a"_s, true);
const QDate someDay(2024, 3, 5);

void nothing(FakeEditorHost &) { }

// changeDataValue replaces only a choice the host already holds, and only by one with another
// identifier: choiceB over choiceA is written once, while choiceA2 over choiceA, or choiceB over a
// text or over nothing, writes nothing and stays silent. Likewise changeFieldAddressesData needs a
// list in place, though an empty one will do. deselectField toggles a note holding "n" but leaves
// an empty note alone, because an invisible field has nothing to deselect.
INSTANTIATE_TEST_SUITE_P(Cases, EditorWrites,
    ::testing::Values(WriteCase {"selectFieldValue", nothing,
                          [](QorEditorModel &m) {
                              m.selectFieldValue(addressOf("x"), E::sender, EditFields::sender);
                          },
                          1, 0, true,
                          [](const FakeEditorHost &h) {
                              EXPECT_EQ(h.writes[0].element, E::sender);
                              EXPECT_EQ(h.writes[0].field, EditFields::sender);
                          }},
        WriteCase {"changeDataValueToAnotherIdentifier",
            [](FakeEditorHost &h) { h.values[EditFields::status] = choiceA; },
            [](QorEditorModel &m) { m.changeDataValue(choiceB, E::status, EditFields::status); }, 1,
            0, true,
            [](const FakeEditorHost &h) {
                // The very object passed in must reach the host, not a rebuilt choice with equal
                // contents.
                EXPECT_TRUE(std::get<DataValue>(h.writes[0].value).isSameObject(choiceB));
            }},
        WriteCase {"changeDataValueToTheSameIdentifier",
            [](FakeEditorHost &h) { h.values[EditFields::status] = choiceA; },
            [](QorEditorModel &m) { m.changeDataValue(choiceA2, E::status, EditFields::status); },
            0, 0, false},
        WriteCase {"changeDataValueOverAnotherKind",
            [](FakeEditorHost &h) { h.setText(EditFields::status, u"a"_s); },
            [](QorEditorModel &m) { m.changeDataValue(choiceB, E::status, EditFields::status); }, 0,
            0, false},
        WriteCase {"changeDataValueOverNothing", nothing,
            [](QorEditorModel &m) { m.changeDataValue(choiceB, E::status, EditFields::status); }, 0,
            0, false},
        WriteCase {"persistDataValue", nothing,
            [](QorEditorModel &m) { m.persistDataValue(choiceA, E::selectList); }, 1, 0, true,
            [](const FakeEditorHost &h) {
                EXPECT_EQ(h.writes[0].element, E::selectList);
                // The caller names only the element; persistDataValue picks the selection field
                // itself.
                EXPECT_EQ(h.writes[0].field, EditFields::selection);
            }},
        WriteCase {"changeShipmentDate", nothing,
            [](QorEditorModel &m) { m.changeShipmentDate(E::date, someDay); }, 1, 0, true,
            [](const FakeEditorHost &h) {
                EXPECT_EQ(h.writes[0].field, EditFields::date);
                EXPECT_EQ(std::get<QDate>(h.writes[0].value), someDay);
            }},
        WriteCase {"changeBaseAddressLeavesNotifyingToTheHost", nothing,
            [](QorEditorModel &m) {
                // One write is expected but no signal from the model. Adding a notification to
                // changeBaseAddress would break this division of work with the host.
                m.changeBaseAddress(E::addressInfo, EditFields::sender, addressOf("x"));
            },
            1, 0, false},
        WriteCase {"changeFieldAddressesDataOverAList",
            [](FakeEditorHost &h) { h.values[EditFields::addressList] = QList<BaseAddress>(); },
            [](QorEditorModel &m) {
                m.changeFieldAddressesData(E::addresses, {addressOf("x"), addressOf("y")});
            },
            1, 0, true,
            [](const FakeEditorHost &h) {
                EXPECT_EQ(h.writes[0].field, EditFields::addressList);
                EXPECT_EQ(std::get<QList<BaseAddress>>(h.writes[0].value).size(), 2);
            }},
        WriteCase {"changeFieldAddressesDataOverAnotherKind",
            [](FakeEditorHost &h) { h.values[EditFields::addressList] = addressOf("x"); },
            [](QorEditorModel &m) { m.changeFieldAddressesData(E::addresses, {}); }, 0, 0, false},
        WriteCase {"deselectVisibleField",
            [](FakeEditorHost &h) { h.setText(EditFields::note, u"n"_s); },
            [](QorEditorModel &m) { m.deselectField(E::otherFields, EditFields::note); }, 0, 1,
            true},
        WriteCase {"deselectHiddenField",
            [](FakeEditorHost &h) { h.setText(EditFields::note, QString()); },
            [](QorEditorModel &m) { m.deselectField(E::otherFields, EditFields::note); }, 0, 0,
            false},
        WriteCase {"toggleOptionalFieldByName", nothing,
            [](QorEditorModel &m) {
                // The field is found through the choice's identifier. Display text, search string
                // and selection play no part in the match.
                m.toggleOptionalField(DataValue(u"orderNumber"_s, u"Order"_s, u"o"_s, true));
            },
            0, 1, true,
            [](const FakeEditorHost &h) {
                // The choice carries no element, so toggleOptionalField supplies additionalFields
                // itself.
                EXPECT_EQ(h.toggles[0].first, E::additionalFields);
                EXPECT_EQ(h.toggles[0].second, EditFields::orderNumber);
            }},
        // Names match exactly: a field's name in another case is no field.
        WriteCase {"toggleOptionalFieldUnknownName", nothing,
            [](QorEditorModel &m) {
                m.toggleOptionalField(DataValue(u"OrderNumber"_s, u"Order"_s, u"o"_s, true));
            },
            0, 0, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(QorEditorModel, ChangingTheDateShutsTheDatePane)
{
    FakeEditorHost host;
    auto model = host.makeModel();
    // The date pane's controller is kept by the model, so the one fetched here is the same one
    // that changing the date collapses. It is expanded first so that the collapse can be seen.
    const auto pane = model->getPaneController(E::date);
    pane->setIsExpanded(true);
    model->changeShipmentDate(E::date, someDay);
    EXPECT_FALSE(pane->isExpanded());
}

TEST(QorEditorModel, SetUpDoesNotNotifyAndKeepsItsOwnCopies)
{
    FakeEditorHost host;
    auto model = host.makeModel();
    // Attached before the setters, unlike in the focus cases, because their silence is what is
    // tested here.
    QSignalSpy changes(model.get(), &ChangeNotifier::changed);
    QList<EditorElements> elements {E::date, E::sender};
    model->setEditorElements(elements);
    model->setTextFields({EditFields::note});
    model->setElementFields(E::sender, {EditFields::sender}, false);
    // Changes the caller's list after it was handed over. The model must still report two main
    // blocks, not three.
    elements.append(E::receiver);

    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(model->mainBlocks(), (QList<EditorElements> {E::date, E::sender}));
    EXPECT_EQ(model->textFields(), QList<EditFields> {EditFields::note});
    EXPECT_EQ(model->getElementFields(E::sender), QList<EditFields> {EditFields::sender});
    EXPECT_FALSE(model->showElementHeader(E::sender));
    // An element that was never set up has no fields but does show its header, so the header is on
    // unless switched off.
    EXPECT_TRUE(model->getElementFields(E::receiver).isEmpty());
    EXPECT_TRUE(model->showElementHeader(E::receiver));

    // Leaving out the last argument turns the header on again; the earlier false is not
    // remembered. The new fields replace the old ones instead of being added to them.
    model->setElementFields(E::sender, {EditFields::altSender});
    EXPECT_EQ(model->getElementFields(E::sender), QList<EditFields> {EditFields::altSender});
    EXPECT_TRUE(model->showElementHeader(E::sender));
}

// --- typed accessors: the host's value when it has the kind, else the fallback ---

struct AccessorCase
{
    const char *name;
    EditFields field;
    MakeValue rightKind;
    // A value the field can hold but the accessor cannot return. It must lead to the fallback, not
    // to a failure.
    MakeValue wrongKind;
    /// Whether the accessor handed back what the host holds.
    std::function<bool(QorEditorModel &, const EditorValue &held)> givesHeld;
    // Runs twice per case, once over the wrong kind and once with no value at all, so it must not
    // depend on what ran before.
    std::function<void(QorEditorModel &)> expectFallback;
};

class TypedAccessors : public ::testing::TestWithParam<AccessorCase>
{
};

TEST_P(TypedAccessors, GiveTheHostsValueOrTheirFallback)
{
    const AccessorCase &c = GetParam();
    FakeEditorHost host;
    auto model = host.makeModel();

    // Made once and kept, because the checks compare identity: a second call of rightKind could
    // give another text controller and fail the comparison.
    const EditorValue held = c.rightKind();
    host.values[c.field] = held;
    EXPECT_TRUE(c.givesHeld(*model, held));

    host.values[c.field] = c.wrongKind();
    c.expectFallback(*model);
    // Removes the entry altogether, so the same fallback is checked for a field the host knows
    // nothing about.
    host.values.erase(c.field);
    c.expectFallback(*model);
    // Reading must leave the host alone; in particular, a fallback is never stored as the field's
    // value.
    EXPECT_TRUE(host.writes.isEmpty());
}

// std::get throws when the held value has another kind, so this is for the right-kind check only.
template<typename T>
bool sameObject(const T &a, const EditorValue &held)
{
    return a.isSameObject(std::get<T>(held));
}

// Compares shared storage, not entries: a copied list with equal entries fails. Accessors checked
// with this must therefore return the host's list without detaching it.
template<typename T>
bool sameList(const QList<T> &a, const EditorValue &held)
{
    return a.isSharedWith(std::get<QList<T>>(held));
}

// Lies in the past, so as a held date it can never be mistaken for the fallback, which is today.
// For most other accessors it serves as the wrong kind.
const QDate otherDay(2023, 12, 31);

INSTANTIATE_TEST_SUITE_P(Cases, TypedAccessors,
    ::testing::Values(
        AccessorCase {"textController", EditFields::note, textOf("held"), keep(otherDay),
            [](QorEditorModel &m, const EditorValue &held) {
                return m.getFieldTextController(E::otherFields, EditFields::note)
                    == std::get<TextControllerHandle>(held);
            },
            [](QorEditorModel &m) {
                // Both handles are held at the same time, so their difference proves two live
                // controllers and not one made again after the first was released.
                const auto first = m.getFieldTextController(E::otherFields, EditFields::note);
                const auto second = m.getFieldTextController(E::otherFields, EditFields::note);
                ASSERT_TRUE(first && second);
                EXPECT_NE(first, second);
                EXPECT_TRUE(first->text().isEmpty());
            }},
        AccessorCase {"dateTime", EditFields::date, keep(otherDay), keep(choiceA),
            [](QorEditorModel &m, const EditorValue &held) {
                return m.getFieldDateTime(E::date) == std::get<QDate>(held);
            },
            [](QorEditorModel &m) {
                // The fallback is today by the local clock, not an invalid date.
                EXPECT_EQ(m.getFieldDateTime(E::date), QDate::currentDate());
            }},
        AccessorCase {"dataValue", EditFields::status, keep(choiceA), keep(otherDay),
            [](QorEditorModel &m, const EditorValue &held) {
                return sameObject(m.getFieldDataValue(E::status, EditFields::status), held);
            },
            [](QorEditorModel &m) {
                const DataValue value = m.getFieldDataValue(E::status, EditFields::status);
                EXPECT_TRUE(value.identifier().isEmpty());
                EXPECT_TRUE(value.displayValue().isEmpty());
                EXPECT_TRUE(value.searchString().isEmpty());
                EXPECT_FALSE(value.isSelected());
            }},
        AccessorCase {"baseAddress", EditFields::receiver, keep(addressOf("r")), keep(otherDay),
            [](QorEditorModel &m, const EditorValue &held) {
                return sameObject(m.getBaseAddressValue(EditFields::receiver), held);
            },
            [](QorEditorModel &m) {
                // The fallback is the shared placeholder object itself, so callers can recognise a
                // missing address by identity.
                EXPECT_TRUE(m.getBaseAddressValue(EditFields::receiver)
                                .isSameObject(BaseAddress::placeholder()));
            }},
        AccessorCase {"addresses", EditFields::addressList,
            keep(QList<BaseAddress> {addressOf("a")}), keep(addressOf("a")),
            [](QorEditorModel &m, const EditorValue &held) {
                // The wrong kind in this case is a single address, which must give an empty list
                // and not be wrapped into a list of one.
                return sameList(m.getFieldAddresses(E::addresses), held);
            },
            [](QorEditorModel &m) { EXPECT_TRUE(m.getFieldAddresses(E::addresses).isEmpty()); }},
        AccessorCase {"coreItem", EditFields::coreItem, keep(CoreItem::createNew({.id = u"c1"_s})),
            keep(otherDay),
            [](QorEditorModel &m, const EditorValue &held) {
                return sameObject(m.getFieldCoreItem(E::coreItem), held);
            },
            [](QorEditorModel &m) {
                const CoreItem item = m.getFieldCoreItem(E::coreItem);
                EXPECT_TRUE(item.id().isEmpty());
                EXPECT_TRUE(item.name().isEmpty());
            }},
        AccessorCase {"reference", EditFields::entityReference,
            keep(TransactionReference(u"t1"_s, u"Q1"_s)), keep(otherDay),
            [](QorEditorModel &m, const EditorValue &held) {
                return sameObject(m.getFieldReferenceData(E::reference), held);
            },
            [](QorEditorModel &m) {
                const TransactionReference reference = m.getFieldReferenceData(E::reference);
                EXPECT_TRUE(reference.id().isEmpty());
                EXPECT_TRUE(reference.qord().isEmpty());
            }},
        AccessorCase {"contents", EditFields::itemContents, keep(QList<ItemContents> {lineOf("l")}),
            keep(otherDay),
            [](QorEditorModel &m, const EditorValue &held) {
                return sameList(m.getFieldContentData(E::content), held);
            },
            [](QorEditorModel &m) { EXPECT_TRUE(m.getFieldContentData(E::content).isEmpty()); }},
        AccessorCase {"attachments", EditFields::attachments,
            keep(QList<Attachment> {Attachment::createNew()}), keep(otherDay),
            [](QorEditorModel &m, const EditorValue &held) {
                return sameList(m.getFieldAttachmentData(E::attachments), held);
            },
            [](QorEditorModel &m) {
                EXPECT_TRUE(m.getFieldAttachmentData(E::attachments).isEmpty());
            }},
        AccessorCase {"logs", EditFields::logs,
            keep(QList<TransactionLog> {TransactionLog::placeHolder()}),
            keep(QList<Attachment> {Attachment::createNew()}),
            [](QorEditorModel &m, const EditorValue &held) {
                // The wrong kind here is also a list, but of attachments. The type of the entries
                // decides, not merely being a list.
                return sameList(m.getFieldLogData(E::log), held);
            },
            [](QorEditorModel &m) { EXPECT_TRUE(m.getFieldLogData(E::log).isEmpty()); }},
        // The CC list is handed out as a copy of its own, holding the host's entries.
        AccessorCase {"cc", EditFields::cc,
            keep(QList<TransactionCC> {TransactionCC::placeholder()}),
            keep(QList<Attachment> {Attachment::createNew()}),
            [](QorEditorModel &m, const EditorValue &held) {
                const QList<TransactionCC> copy = m.getFieldCCData();
                const auto &hosts = std::get<QList<TransactionCC>>(held);
                // The list must not share storage with the host's, while its one entry must still
                // be the host's own object. The copy is of the list only, not of what it holds.
                return !copy.isSharedWith(hosts) && copy.size() == 1
                    && copy[0].isSameObject(hosts[0]);
            },
            [](QorEditorModel &m) { EXPECT_TRUE(m.getFieldCCData().isEmpty()); }}),
    [](const auto &info) { return std::string(info.param.name); });

// The host keeps the choices offered for a field apart from the value the field holds.
// getFieldValues must read the choices.
TEST(QorEditorModel, FieldValuesAreTheQuantityChoices)
{
    FakeEditorHost host;
    host.choices[EditFields::quantities] = {choiceA, choiceB};
    // A held list of one entry, different from the two choices, so reading the wrong source would
    // show in the size.
    host.values[EditFields::quantities] = QList<DataValue> {choiceB};
    auto model = host.makeModel();
    const QList<DataValue> values = model->getFieldValues(E::content);
    ASSERT_EQ(values.size(), 2);
    EXPECT_TRUE(values[0].isSameObject(choiceA));
    // The choices are cleared after the model has read them once. An empty result shows that the
    // model asks the host each time and does not fall back to the held list.
    host.choices.clear();
    EXPECT_TRUE(model->getFieldValues(E::content).isEmpty());
}

// A fallback controller is made anew per call and tied to nothing, so text set on it is gone at
// the next call and never reaches the host's values.
TEST(QorEditorModel, TypedTextIntoTheFallbackControllerReachesNobody)
{
    FakeEditorHost host;
    auto model = host.makeModel();
    model->getFieldTextController(E::otherFields, EditFields::note)->setText(u"lost"_s);
    EXPECT_TRUE(model->getFieldTextController(E::otherFields, EditFields::note)->text().isEmpty());
    EXPECT_TRUE(host.values.empty());
}

// --- visibility and value status ---

struct VisibilityCase
{
    const char *name;
    MakeValue value;
    bool editing;
    // Puts the field among the host's default fields, which keeps it visible even when it holds
    // nothing.
    bool isDefault;
    bool expected;
};

class VisibleField : public ::testing::TestWithParam<VisibilityCase>
{
};

// Any one of the three conditions is enough. Most cases leave editing and default off, so that the
// held value alone decides.
TEST_P(VisibleField, IsEditableAlwaysShownOrFilled)
{
    const VisibilityCase &c = GetParam();
    FakeEditorHost host;
    host.values[EditFields::note] = c.value();
    if (c.editing)
        host.editingFields.insert(EditFields::note);
    if (c.isDefault)
        host.defaultFields.insert(EditFields::note);
    auto model = host.makeModel();
    EXPECT_EQ(model->isVisibleField(E::otherFields, EditFields::note), c.expected);
}

// Filled depends on the kind: a text, choice or list must not be empty, and an address must not be
// the placeholder. A date or a reference does not count even when set, so such a field is visible
// only through editing or default.
INSTANTIATE_TEST_SUITE_P(Cases, VisibleField,
    ::testing::Values(VisibilityCase {"nothing", keep(std::monostate()), false, false, false},
        VisibilityCase {"nothingButEditing", keep(std::monostate()), true, false, true},
        VisibilityCase {"nothingButDefault", keep(std::monostate()), false, true, true},
        VisibilityCase {"emptyText", textOf(""), false, false, false},
        VisibilityCase {"text", textOf("x"), false, false, true},
        VisibilityCase {"emptyChoice", keep(DataValue::empty()), false, false, false},
        VisibilityCase {"choice", keep(choiceA), false, false, true},
        VisibilityCase {"emptyList", keep(QList<ItemContents>()), false, false, false},
        VisibilityCase {"list", keep(QList<ItemContents> {lineOf("l")}), false, false, true},
        VisibilityCase {"address", keep(addressOf("a")), false, false, true},
        VisibilityCase {
            "placeholderAddress", keep(BaseAddress::placeholder()), false, false, false},
        VisibilityCase {"dateNeverCounts", keep(someDay), false, false, false},
        VisibilityCase {"referenceNeverCounts", keep(TransactionReference(u"t"_s, u"q"_s)), false,
            false, false}),
    [](const auto &info) { return std::string(info.param.name); });

struct StatusCase
{
    const char *name;
    // Without history the two texts are not compared at all, and the status is a new value.
    bool history;
    const char *previous;
    const char *current;
    EditorFieldValueStatuses expected;
};

class FieldValueStatus : public ::testing::TestWithParam<StatusCase>
{
};

TEST_P(FieldValueStatus, ComparesThePreviousAndCurrentTextsInOrder)
{
    const StatusCase &c = GetParam();
    FakeEditorHost host;
    if (c.history)
        host.historyFields.insert(EditFields::name);
    // The host is given both texts directly and holds no value for the field, so the status rests
    // on these texts and the history flag.
    host.previousTexts[EditFields::name] = QString::fromUtf8(c.previous);
    host.currentTexts[EditFields::name] = QString::fromUtf8(c.current);
    auto model = host.makeModel();
    EXPECT_EQ(model->getFieldValueStatus(E::details, EditFields::name), c.expected);
}

using S = EditorFieldValueStatuses;
// The order of the checks shows where several could apply. No history comes first, so two empty
// texts give newValue. With history an empty previous text comes next, so two empty texts give
// addedValue and not persistedValue. Then an empty current text is a deletion, equal texts such as
// "a" and "a" are persisted, and the rest, such as "a" to "b", are changed.
INSTANTIATE_TEST_SUITE_P(Cases, FieldValueStatus,
    ::testing::Values(StatusCase {"noHistoryChanged", false, "a", "b", S::newValue},
        StatusCase {"noHistoryEmpty", false, "", "", S::newValue},
        StatusCase {"bothEmptyIsAdded", true, "", "", S::addedValue},
        StatusCase {"added", true, "", "b", S::addedValue},
        StatusCase {"deleted", true, "a", "", S::deletedValue},
        StatusCase {"persisted", true, "a", "a", S::persistedValue},
        StatusCase {"changed", true, "a", "b", S::changedValue}),
    [](const auto &info) { return std::string(info.param.name); });

// --- derived lists ---

class WithLanguage : public MarkedLanguageTest
{
};

TEST_F(WithLanguage, AdditionalFieldsAreSelectedChoicesInTheirOrder)
{
    FakeEditorHost host;
    auto model = host.makeModel();
    // With no text fields set there is nothing to offer, whatever the language knows.
    EXPECT_TRUE(model->filterAdditional(*language).isEmpty());

    model->setTextFields({EditFields::orderNumber, EditFields::cmrBol});
    const QList<DataValue> choices = model->filterAdditional(*language);
    ASSERT_EQ(choices.size(), 2);
    EXPECT_EQ(choices[0].identifier(), u"orderNumber"_s);
    // The caret shows that the display text went through the marking language, while the search
    // string below stays the bare key.
    EXPECT_EQ(choices[0].displayValue(), u"^editor_element.additionalFields_orderNumber"_s);
    EXPECT_EQ(choices[0].searchString(), u"editor_element.additionalFields_orderNumber"_s);
    EXPECT_TRUE(choices[0].isSelected());
    EXPECT_EQ(choices[1].identifier(), u"cmrBol"_s);

    // A choice toggles the field it was made for.
    model->toggleOptionalField(choices[1]);
    // Closes the loop: the identifier that filterAdditional writes is the name toggleOptionalField
    // looks up, so the two must keep the same spelling.
    ASSERT_EQ(host.toggles.size(), 1);
    EXPECT_EQ(host.toggles[0].second, EditFields::cmrBol);
}

TEST(QorEditorModel, EnumOptionsListTheBalanceKindsOnly)
{
    FakeEditorHost host;
    auto model = host.makeModel();
    const QList<DataValue> options = model->getFieldEnumOptions(EditFields::itemBalances);
    ASSERT_EQ(options.size(), 3);
    const char *names[] = {"balance", "sale", "balance_correction"};
    for (int i = 0; i < 3; ++i) {
        // The identifier is the position as text, "0" to "2", so reordering the kinds would change
        // what an identifier means.
        EXPECT_EQ(options[i].identifier(), QString::number(i));
        EXPECT_EQ(options[i].displayValue(), QString::fromUtf8(names[i]));
        EXPECT_EQ(options[i].searchString(), QString::fromUtf8(names[i]));
        EXPECT_TRUE(options[i].isSelected());
    }
    // A field without such kinds gives an empty list, not an error.
    EXPECT_TRUE(model->getFieldEnumOptions(EditFields::status).isEmpty());
}

// The host's list is shared, parent, lookalike, child, and parent holds child and shared. The walk
// takes shared, then parent, then its child; shared is skipped as already listed. The lookalike is
// taken, and the final child is skipped. That leaves four lines.
TEST(QorEditorModel, ContentListPutsChildrenAfterTheirLineAndEveryLineOnce)
{
    const ItemContents shared = lineOf("shared");
    const ItemContents child = lineOf("child");
    const ItemContents parent = lineOf("parent", {child, shared});
    // Same id, another object: lines are the same only when they are the same object.
    const ItemContents lookalike = lineOf("child");
    FakeEditorHost host;
    host.values[EditFields::itemContents] = QList<ItemContents> {shared, parent, lookalike, child};
    auto model = host.makeModel();

    const QList<ItemContents> lines = model->buildContentList(E::content);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[0].isSameObject(shared));
    EXPECT_TRUE(lines[1].isSameObject(parent));
    // The child comes directly after its parent although the host lists it last; its later place
    // is the one dropped.
    EXPECT_TRUE(lines[2].isSameObject(child));
    EXPECT_TRUE(lines[3].isSameObject(lookalike));
}

// --- panes ---

TEST(QorEditorModel, DateAndTemplatePanesAreKeptUntilDisposed)
{
    FakeEditorHost host;
    auto model = host.makeModel();
    for (const EditorElements pane : {E::date, E::templates}) {
        const auto first = model->getPaneController(pane);
        EXPECT_EQ(model->getPaneController(pane), first);
        // Disposed from outside the model, as the holder of a handle may do. The model must notice
        // at the next request and make a new controller instead of handing out the dead one.
        first->dispose();
        const auto renewed = model->getPaneController(pane);
        EXPECT_NE(renewed, first);
        EXPECT_FALSE(renewed->isDisposed());
        EXPECT_EQ(model->getPaneController(pane), renewed);
    }
    // The two kept panes have a controller each, so expanding one does not touch the other.
    EXPECT_NE(model->getPaneController(E::date), model->getPaneController(E::templates));
}

TEST(QorEditorModel, OtherPanesGetANewCollapsedControllerEachTime)
{
    FakeEditorHost host;
    auto model = host.makeModel();
    const auto first = model->getPaneController(E::sender);
    // Expanded so that the next controller's collapsed state proves that nothing is carried over.
    first->setIsExpanded(true);
    const auto second = model->getPaneController(E::sender);
    EXPECT_NE(first, second);
    EXPECT_FALSE(second->isExpanded());
    // The test holds the only reference: the model keeps none for these panes, so the caller must
    // hold the controller for as long as it is needed.
    EXPECT_EQ(first.use_count(), 1);
}

TEST(QorEditorModel, DisposingTheModelSilencesItsPanes)
{
    FakeEditorHost host;
    auto model = host.makeModel();
    // The handle held here keeps the controller alive after the model lets go, so its disposed
    // state can still be read.
    const auto pane = model->getPaneController(E::date);
    model->dispose();
    EXPECT_TRUE(pane->isDisposed());
}

// --- dates do not move with the time zone ---

class DateInZone : public ::testing::TestWithParam<const char *>
{
};

TEST_P(DateInZone, StaysTheSameDayAndFallsBackToTheLocalToday)
{
    // Set before the host and model are made and kept to the end of the test, so every date below
    // is handled in this zone.
    const TimeZoneScope zone(GetParam());
    FakeEditorHost host;
    auto model = host.makeModel();
    // Checked before any date is written, while the host still has none.
    EXPECT_EQ(model->getFieldDateTime(E::date), QDate::currentDate());

    // The first and last day of a month, where a shift by a zone would change the month too.
    for (const QDate day : {QDate(2024, 3, 1), QDate(2024, 2, 29), QDate(2023, 12, 31)}) {
        model->changeShipmentDate(E::date, day);
        // Looks at the stored value as well as the value read back, since two opposite shifts on
        // writing and reading would cancel out in the read alone.
        EXPECT_EQ(std::get<QDate>(host.values[EditFields::date]), day);
        EXPECT_EQ(model->getFieldDateTime(E::date), day);
    }
}

// The zones lie on both sides of UTC, so a shift in either direction shows. Midnight UTC on 1
// March 2024 is still 29 February in Los Angeles, and midnight that day in Kiritimati is 29
// February in UTC.
INSTANTIATE_TEST_SUITE_P(Zones, DateInZone,
    ::testing::Values("America/Los_Angeles", "Pacific/Kiritimati", "UTC"), [](const auto &info) {
        std::string name = info.param;
        // Test names may hold only letters, digits and underscores, so "America/Los_Angeles"
        // becomes "America_Los_Angeles".
        for (char &c : name) {
            if (c == '/')
                c = '_';
        }
        return name;
    });

} // namespace
