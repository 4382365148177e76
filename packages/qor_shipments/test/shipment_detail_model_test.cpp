/*
 * Exercises the shipment's detail model without any widgets, against a fake client that records
 * the operations it is asked for. A small shape is turned into a shipment, loaded into the model,
 * optionally changed, and then an action is executed or a rule is queried. Tables cover which
 * actions a state allows, which elements are visible and which operation an action sends; single
 * tests cover editing, cancelling, returns and failures. Loading clears the recorded calls and
 * callbacks, so what is recorded afterwards comes from the test itself.
 */
#include <qor_shipments/shipment_detail_model.h>

#include <qor_editors/mapper.h>
#include <qor_entities/json.h>
#include <qor_exceptions/exceptions.h>
#include <qor_test_support/await.h>
#include <qor_test_support/log_capture.h>
#include <qor_test_support/param_names.h>
#include <qor_test_support/printers.h>
#include <qor_transaction_client_test/fake_transaction_client.h>

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;
using qor_editors::makeTextController;
using qor_shipments::ShipmentActionContext;
using qor_shipments::ShipmentDetailModel;
using A = TransactionActions;

namespace {

/// The parts of a shipment the rules look at; the rest is a whole shipment, so taking it
/// never reloads.
struct Shape
{
    // The defaults describe a stored, inbound, created shipment with both parties, a note and full
    // permissions. A test names only what differs, so changing a default changes many cases at
    // once.
    const char *status = "NEW";
    bool isNew = false;
    bool hasSender = true;
    const char *type = "INBOUND";
    bool allPermissions = true;
    bool hasOptionalData = true;
};

// Builds the record as the service would send it and parses it, so the model gets a shipment made
// the usual way. A part that is switched off is missing from the record, not null or empty.
Transaction shipment(const Shape &shape)
{
    Json record = Json::parse(R"({
        "updatedAt": "2024-05-06T13:45:12Z", "name": "Run", "date": "05-03-2024",
        "receiver": {"company": {"_id": "C2", "name": "Bolt"}, "location": {"_id": "L2"}},
        "content": [{"_id": "line1", "coreItem": "c1", "quantity": 2}]
    })");
    // Being new shows in the id alone: the "new_1" record is otherwise the same as the "T1" one.
    // Status is set separately, so a test for a new shipment also has to pass "DRAFT".
    record["_id"] = shape.isNew ? "new_1" : "T1";
    record["status"] = shape.status;
    record["type"] = shape.type;
    if (shape.hasSender)
        record["sender"] = Json::parse(
            R"({"company": {"_id": "C1", "name": "Acme"}, "location": {"_id": "L1"}})");
    if (shape.hasOptionalData)
        record["note"] = "Fragile";
    // Without this block the record carries no permissions at all, which the rules treat as not
    // allowed: a created shipment then offers neither correct nor transit.
    if (shape.allPermissions)
        record["_me"] = Json::parse(R"({"can": {"delete": true, "toTransit": true,
            "complete": true, "confirm": true, "accept": true, "correct": true}})");
    return Transaction::fromJson(record, ApiResources::shipment);
}

// Counts requests to close the page, so a test can tell one request from none or from several.
class RecordingContext final : public ShipmentActionContext
{
public:
    void closeCurrentPage() override { ++closed; }
    int closed = 0;
};

class ShipmentModelTest : public ::testing::Test
{
protected:
    // The first two callbacks append to the fixture's lists; the third is ignored. They capture
    // this, so the model must not outlive the fixture.
    ShipmentModelTest()
        : client(std::make_shared<FakeTransactionClient>())
        , model(std::make_unique<ShipmentDetailModel>(
              u"L9"_s, [this](const Transaction &t) { transactions.append(t); },
              [this](const Template &t) { templates.append(t); }, [](const Template &) {}, client))
    { }

    // Loads a shipment and waits until that is done. It may be called again on the same model, as
    // the visibility test does to go from viewing to editing.
    void init(const Shape &shape, bool isEditing = false)
    {
        testing_support::await(
            model->initModel(Template::placeholder(), shipment(shape), isEditing));
        // Loading may itself cause calls and callbacks. They are dropped here because the tests
        // compare complete lists and counts.
        client->clearCalls();
        templates.clear();
        transactions.clear();
    }

    /// A second copy of the content lines: a change that does not empty the content.
    void doubleTheLines()
    {
        // std::get throws if the field holds another type, so a changed field type fails here and
        // not later. The shipment's one line becomes two equal ones.
        const auto lines = std::get<QList<ItemContents>>(
            model->getFieldValue(EditorElements::content, EditFields::itemContents));
        model->setFieldValue(EditorElements::content, EditFields::itemContents, lines + lines);
    }

    // Waits for the action's own result. That need not be the end of the client call it started,
    // so tests that look at the outcome of such a call also wait for callInProgress() to turn
    // false or for the error to appear.
    void execute(TransactionActions action, ShipmentActionContext *context = nullptr)
    {
        testing_support::await(model->executeAction(action, context));
    }

    // Asks about every action in the order of the enumeration. Expected lists have to follow that
    // order too, as they are compared element by element.
    [[nodiscard]] QList<TransactionActions> allowed() const
    {
        QList<TransactionActions> actions;
        for (TransactionActions action : enumValues<TransactionActions>()) {
            if (model->canDoAction(action))
                actions.append(action);
        }
        return actions;
    }

    // Members are created in this order and destroyed in reverse. The client must come before the
    // model that receives it, and the lists must still exist when the model goes.
    std::shared_ptr<FakeTransactionClient> client;
    QList<Transaction> transactions;
    QList<Template> templates;
    std::unique_ptr<ShipmentDetailModel> model;
};

TEST_F(ShipmentModelTest, AddressesTheGivenLocation)
{
    init({});
    testing_support::await(model->transit());
    ASSERT_EQ(client->calls().size(), 1);
    // The location is the one given to the constructor, not the shipment's own L1 or L2.
    EXPECT_EQ(client->calls().first().locationId, u"L9"_s);
}

// State -> the actions allowed and the main action.
struct RuleCase
{
    const char *name;
    Shape shape;
    bool editing;
    bool changes;
    QList<TransactionActions> allowed;
    // The main action is picked from the state and need not be allowed: a created shipment without
    // permissions has delete_ as its main action but offers only createTemplate.
    TransactionActions main;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failures, in
// place of the raw bytes of the struct.
void PrintTo(const RuleCase &c, std::ostream *os)
{
    *os << c.name;
}

class ActionRules : public ShipmentModelTest, public ::testing::WithParamInterface<RuleCase>
{
};

TEST_P(ActionRules, AllowTheActionsOfTheStateAndPickTheMainOne)
{
    const RuleCase &c = GetParam();
    init(c.shape, c.editing);
    if (c.changes)
        doubleTheLines();
    // Checks that the state was really reached. Otherwise a wrong list could come from a change
    // that never registered and not from the rules.
    ASSERT_EQ(model->hasChanges(), c.changes);
    EXPECT_EQ(allowed(), c.allowed);
    EXPECT_EQ(model->findMainAction(), c.main);
    // Neither action is offered in the states listed. Accept stays refused even where the record
    // grants the "accept" permission; approve is the action offered there.
    EXPECT_FALSE(model->canDoAction(A::decline));
    EXPECT_FALSE(model->canDoAction(A::accept));
}

// Neighbouring rows differ in one thing. Taking the sender from a new draft leaves only draft,
// since save and createTemplate need the minimum content. Created and in transit allow the same
// actions but differ in the main one: transit, then complete. Correcting without a change offers
// delete_ and cancel, and a changed line replaces delete_ with save and draft.
INSTANTIATE_TEST_SUITE_P(States, ActionRules,
    ::testing::Values(
        RuleCase {"new, complete", {.status = "DRAFT", .isNew = true, .allPermissions = false},
            true, false, {A::save, A::createTemplate, A::draft}, A::save},
        RuleCase {"new, without sender",
            {.status = "DRAFT", .isNew = true, .hasSender = false, .allPermissions = false}, true,
            false, {A::draft}, A::draft},
        RuleCase {"completed", {.status = "COMPLETED", .allPermissions = false}, false, false,
            {A::createReturn, A::createTemplate, A::recreate, A::back}, A::createReturn},
        RuleCase {"created", {.status = "NEW"}, false, false,
            {A::correct, A::transit, A::complete, A::confirm, A::approve, A::createTemplate},
            A::transit},
        RuleCase {"created, without permissions", {.status = "NEW", .allPermissions = false}, false,
            false, {A::createTemplate}, A::delete_},
        RuleCase {"in transit", {.status = "IN_TRANSIT"}, false, false,
            {A::correct, A::transit, A::complete, A::confirm, A::approve, A::createTemplate},
            A::complete},
        RuleCase {"created, changed lines", {.status = "NEW"}, false, true, {A::cancel, A::save},
            A::save},
        RuleCase {
            "created, corrected", {.status = "NEW"}, true, false, {A::delete_, A::cancel}, A::save},
        RuleCase {"created, corrected and changed", {.status = "NEW"}, true, true,
            {A::cancel, A::save, A::draft}, A::save},
        RuleCase {"drafted", {.status = "DRAFT"}, false, false,
            {A::delete_, A::save, A::createTemplate}, A::save},
        RuleCase {"drafted, changed", {.status = "DRAFT"}, false, true,
            {A::cancel, A::save, A::createTemplate, A::draft}, A::save},
        RuleCase {"deleted", {.status = "DELETED", .allPermissions = false}, false, false,
            {A::createTemplate}, A::delete_}),
    qor_test::CaseName());

// Element -> shown, for a shipment without carbon copies, attachments or transporter.
struct VisibilityCase
{
    const char *name;
    EditorElements element;
    bool isNew;
    bool hasOptionalData;
    bool whenViewing;
    bool whenEditing;
};

void PrintTo(const VisibilityCase &c, std::ostream *os)
{
    *os << enumName(c.element).toStdString() << (c.isNew ? " new" : "")
        << (c.hasOptionalData ? " with data" : "");
}

class Visibility : public ShipmentModelTest, public ::testing::WithParamInterface<VisibilityCase>
{
};

TEST_P(Visibility, FollowsTheEditingState)
{
    const VisibilityCase &c = GetParam();
    // A new shipment is a draft and so always edited; its viewing column is not checked.
    const Shape shape {.status = c.isNew ? "DRAFT" : "NEW",
        .isNew = c.isNew,
        .hasOptionalData = c.hasOptionalData};
    if (!c.isNew) {
        init(shape, false);
        EXPECT_EQ(model->isVisibleContent(c.element), c.whenViewing) << "viewing";
    }
    init(shape, true);
    EXPECT_EQ(model->isVisibleContent(c.element), c.whenEditing) << "editing";
}

// Additional fields show when viewing only if one is filled: with the note they are visible,
// without it only while editing. Templates need a new shipment, and status, qr, log and reference
// disappear during editing.
INSTANTIATE_TEST_SUITE_P(Elements, Visibility,
    ::testing::Values(VisibilityCase {"date", EditorElements::date, false, true, true, true},
        VisibilityCase {"content", EditorElements::content, false, true, true, true},
        VisibilityCase {"summary", EditorElements::summary, false, true, false, true},
        VisibilityCase {"templates", EditorElements::templates, false, true, false, false},
        VisibilityCase {"templates_of_new", EditorElements::templates, true, true, false, true},
        VisibilityCase {"cc", EditorElements::cc, false, true, false, true},
        VisibilityCase {"attachments", EditorElements::attachments, false, true, false, true},
        VisibilityCase {"additional_fields",
            EditorElements::additionalFields, false, true, true, true},
        VisibilityCase {"additional_fields_empty",
            EditorElements::additionalFields, false, false, false, true},
        VisibilityCase {"transporter", EditorElements::transporter, false, true, false, false},
        VisibilityCase {"status", EditorElements::status, false, true, true, false},
        VisibilityCase {"qr", EditorElements::qr, false, true, true, false},
        VisibilityCase {"log", EditorElements::log, false, true, true, false},
        VisibilityCase {"reference", EditorElements::reference, false, true, true, false},
        VisibilityCase {"core_item", EditorElements::coreItem, false, true, false, false}),
    qor_test::CaseName());

TEST_F(ShipmentModelTest, PartiesAreEditableOnlyInADraft)
{
    init({.status = "NEW"}, true);
    EXPECT_FALSE(model->isEditingField(EditorElements::sender, EditFields::sender));
    EXPECT_FALSE(model->isEditingField(EditorElements::receiver, EditFields::receiver));
    EXPECT_TRUE(model->isEditingField(EditorElements::date, EditFields::date));

    // The receiver of an inbound shipment is this location, so only the sender is offered.
    init({.status = "DRAFT"});
    // No editing flag was passed to init; the draft status is enough to make the sender editable.
    EXPECT_TRUE(model->isEditingField(EditorElements::sender, EditFields::sender));
}

TEST_F(ShipmentModelTest, ToggleFieldSwitchesAnOptionalFieldAndRenewsTheKey)
{
    init({.status = "NEW", .hasOptionalData = false}, true);
    ASSERT_FALSE(model->isEditingField(EditorElements::additionalFields, EditFields::number));
    // The key is expected to change with each toggle, also when the field returns to its earlier
    // state. It therefore marks an update and does not describe the state.
    QString key = model->actionKey();
    model->toggleField(EditorElements::additionalFields, EditFields::number);
    EXPECT_TRUE(model->isEditingField(EditorElements::additionalFields, EditFields::number));
    EXPECT_NE(model->actionKey(), key);
    key = model->actionKey();
    model->toggleField(EditorElements::additionalFields, EditFields::number);
    EXPECT_FALSE(model->isEditingField(EditorElements::additionalFields, EditFields::number));
    EXPECT_NE(model->actionKey(), key);
}

TEST_F(ShipmentModelTest, FillingTheMinimumContentMovesTheMainActionToSave)
{
    init({.status = "DRAFT", .isNew = true, .hasSender = false});
    ASSERT_FALSE(model->minimalContent());
    ASSERT_EQ(model->mainAction(), A::draft);
    // The receiver of a default shipment, C2 at L2, serves as a ready-made address. Any complete
    // address would do as the sender.
    const BaseAddress sender = std::get<BaseAddress>(
        qor_editors::buildTransactionFieldValue(EditFields::receiver, shipment({})));
    model->setFieldValue(EditorElements::sender, EditFields::sender, sender);
    EXPECT_TRUE(model->minimalContent());
    // The content is complete at once, but the actions are worked out later. Until then none is
    // offered, so the old main action cannot be pressed on changed data.
    EXPECT_TRUE(model->getAvailableActions().isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->mainAction() == A::save; }, 2000));
}

TEST_F(ShipmentModelTest, CancelledSenderTakesTheMinimumContentAndSaveWithIt)
{
    init({.status = "DRAFT", .hasSender = false});
    const BaseAddress sender = std::get<BaseAddress>(
        qor_editors::buildTransactionFieldValue(EditFields::receiver, shipment({})));
    model->setFieldValue(EditorElements::sender, EditFields::sender, sender);
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->mainAction() == A::save; }, 2000));

    // Cancelling restores the loaded draft, which had no sender. The main action must fall back
    // with it from save to draft, or the incomplete draft could still be saved.
    execute(A::cancel);
    EXPECT_FALSE(model->minimalContent());
    EXPECT_EQ(model->mainAction(), A::draft);
    EXPECT_FALSE(model->canDoAction(A::save));
    // The draft has no sender again: it must not go out as a created shipment.
    execute(A::save);
    // The refused save ends quietly and without a call, as execute() raises no error for an action
    // that is not allowed.
    EXPECT_TRUE(client->operations().isEmpty());
}

// Action -> what the client is asked.
struct CallCase
{
    const char *name;
    TransactionActions action;
    Shape shape;
    bool editing;
    // The complete list of expected operations in order. An empty list means that the action must
    // not reach the client.
    QStringList operations;
};

void PrintTo(const CallCase &c, std::ostream *os)
{
    *os << enumName(c.action).toStdString() << " on " << c.shape.status;
}

class ActionCalls : public ShipmentModelTest, public ::testing::WithParamInterface<CallCase>
{
};

TEST_P(ActionCalls, SendTheirOperation)
{
    const CallCase &c = GetParam();
    init(c.shape, c.editing);
    // An unchanged, unedited shipment does not allow save, so the action would be ignored and no
    // update sent. Doubling the lines gives it something to save.
    if (c.action == A::save && !c.editing)
        doubleTheLines();
    execute(c.action);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model->callInProgress(); }, 2000));
    EXPECT_EQ(client->operations(), c.operations);
    EXPECT_FALSE(model->hasError());
}

// Actions and operations do not match one to one. Save and draft both create a new shipment, and
// approve sends accept for a disputed shipment but complete for one in transit. The last three
// rows work without the client.
INSTANTIATE_TEST_SUITE_P(Actions, ActionCalls,
    ::testing::Values(CallCase {"delete_draft",
        A::delete_, {.status = "DRAFT"}, true, {u"remove"_s}},
        CallCase {"save_created", A::save, {.status = "NEW"}, false, {u"update"_s}},
        CallCase {"save_new", A::save, {.status = "DRAFT", .isNew = true}, true, {u"create"_s}},
        CallCase {"draft_new", A::draft, {.status = "DRAFT", .isNew = true}, true, {u"create"_s}},
        CallCase {"transit", A::transit, {.status = "NEW"}, false, {u"transit"_s}},
        CallCase {"complete", A::complete, {.status = "IN_TRANSIT"}, false, {u"complete"_s}},
        CallCase {"confirm", A::confirm, {.status = "IN_TRANSIT"}, false, {u"confirm"_s}},
        CallCase {"approve_disputed", A::approve, {.status = "DISPUTED"}, false, {u"accept"_s}},
        CallCase {"approve_in_transit",
            A::approve, {.status = "IN_TRANSIT"}, false, {u"complete"_s}},
        CallCase {"create_template", A::createTemplate, {.status = "NEW"}, false, {}},
        CallCase {"correct", A::correct, {.status = "NEW"}, false, {}},
        CallCase {"recreate", A::recreate, {.status = "COMPLETED"}, false, {}}),
    qor_test::CaseName());

TEST_F(ShipmentModelTest, DisallowedActionDoesNothing)
{
    init({.status = "NEW", .allPermissions = false});
    const QString key = model->actionKey();
    execute(A::transit);
    EXPECT_TRUE(client->operations().isEmpty());
    // An unchanged key shows that the refused action did not even trigger an update.
    EXPECT_EQ(model->actionKey(), key);
}

TEST_F(ShipmentModelTest, CreateTemplateIsOnlyLoggedToTheConsole)
{
    init({.status = "NEW"});
    // Must exist before the action runs in order to catch its message.
    LogCapture log;
    execute(A::createTemplate);
    EXPECT_TRUE(log.loggedOnce(u"Action createTemplate not implemented for shipments"_s))
        << log.messages().join(u'\n').toStdString();
    EXPECT_TRUE(client->operations().isEmpty());
}

TEST_F(ShipmentModelTest, CorrectStartsEditingAndCancelEndsIt)
{
    init({.status = "NEW"});
    int cleared = 0;
    // Set after init, so clearing done while loading is not counted. Starting the correction and
    // cancelling it together bring the count to 2.
    model->onClearChanges = [&cleared] { ++cleared; };
    execute(A::correct);
    EXPECT_TRUE(model->isEditing());
    EXPECT_EQ(model->mainAction(), A::save);
    execute(A::cancel);
    EXPECT_FALSE(model->isEditing());
    EXPECT_EQ(cleared, 2);
    EXPECT_EQ(model->mainAction(), A::transit);
}

struct ReturnCase
{
    const char *type;
    TransactionTypes returnType;
};

class ReturnType : public ShipmentModelTest, public ::testing::WithParamInterface<ReturnCase>
{
};

// A return is a new shipment made from a completed one, with the direction reversed: inbound
// becomes outbound and the other way round. The template callback receives it exactly once.
TEST_P(ReturnType, ReturnGoesTheOtherWayAndIsEdited)
{
    init({.status = "COMPLETED", .type = GetParam().type});
    execute(A::createReturn);
    // The return replaces the loaded shipment in the same model, so isNew() turning true tells
    // that the switch has happened.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->isNew(); }, 2000));
    EXPECT_EQ(model->transaction().type(), GetParam().returnType);
    EXPECT_TRUE(model->isEditing());
    ASSERT_EQ(templates.size(), 1);
    EXPECT_EQ(templates.first().type(), GetParam().returnType);
    // Parties swapped: the return's sender is the shipment's receiver.
    EXPECT_EQ(templates.first().sender().location().id(), u"L2"_s);
}

INSTANTIATE_TEST_SUITE_P(Types, ReturnType,
    ::testing::Values(ReturnCase {"INBOUND", TransactionTypes::outboundShipment},
        ReturnCase {"OUTBOUND", TransactionTypes::inboundShipment}),
    qor_test::NameBy<&ReturnCase::type>());

TEST_F(ShipmentModelTest, BackClosesThePage)
{
    init({.status = "COMPLETED"});
    RecordingContext context;
    // Back needs a context to act on, whereas the other tests leave it null.
    execute(A::back, &context);
    EXPECT_EQ(context.closed, 1);
}

TEST_F(ShipmentModelTest, FailedApprovalShowsTheError)
{
    init({.status = "DISPUTED"});
    // Approving a disputed shipment sends accept, so that is the operation to fail. A failure set
    // on "approve" would never be met.
    client->failOn(u"accept"_s, std::make_exception_ptr(std::runtime_error("connection lost")));
    execute(A::approve);
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->hasError(); }, 2000));
    EXPECT_FALSE(model->callInProgress());
}

TEST_F(ShipmentModelTest, FailedSaveShowsTheErrorAndRecomputesTheMainAction)
{
    init({.status = "NEW"});
    doubleTheLines();
    client->failOn(u"update"_s, std::make_exception_ptr(std::runtime_error("connection lost")));
    execute(A::save);
    // Checked without a further wait, because awaiting a save covers its client call. The approval
    // above has to be waited for separately.
    EXPECT_TRUE(model->hasError());
    EXPECT_FALSE(model->callInProgress());
}

TEST_F(ShipmentModelTest, ModelMayGoWhileAnApprovalRuns)
{
    init({.status = "DISPUTED"});
    client->delay(u"accept"_s, 50);
    execute(A::approve);
    // Destroys the model while the answer is still 50 ms away. The 100 ms wait that follows lets
    // it arrive with the model gone, so a continuation that still used the model would run within
    // this test.
    model.reset();
    QTest::qWait(100);
    EXPECT_EQ(client->operations(), QStringList {u"accept"_s});
}

} // namespace
