/*
 * Drives a TransactionDetailModel against a fake client and checks it from three sides: the calls
 * the client recorded, the lists its callbacks filled, and its changed signal. Tests that need a
 * shipment build one from JSON and load it with init, which also empties the template and
 * transaction lists, so what they hold later comes from the step under test. Server calls are
 * coroutines, which await runs to their end before the checks. The timer tests instead depend on
 * how far the event loop has turned, so their waits and spies must keep their order.
 */
#include <qor_transactions/transaction_detail_model.h>

#include <qor_core_support/date_time.h>
#include <qor_entities/json.h>
#include <qor_exceptions/exceptions.h>
#include <qor_test_support/await.h>
#include <qor_test_support/param_names.h>
#include <qor_test_support/printers.h>
#include <qor_transaction_client_test/fake_transaction_client.h>

#include <gtest/gtest.h>

#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <utility>

using namespace Qt::StringLiterals;
using qor_editors::EditorValue;
using qor_editors::makeTextController;
using qor_editors::TextControllerHandle;
using qor_transactions::TransactionDetailModel;

namespace {

// A whole shipment (parties and lines present), so taking it never reloads.
Json shipmentRecord(const char *status = "NEW")
{
    // The keys sender, receiver and content must stay: two tests erase content again to force a
    // fetch, and the others count on no fetch taking place.
    Json record = Json::parse(R"({
        "_id": "T1", "updatedAt": "2024-05-06T13:45:12Z", "type": "INBOUND",
        "name": "Run", "date": "05-03-2024", "note": "Fragile", "number": "N1",
        "sender": {"company": {"_id": "C1", "name": "Acme"}, "location": {"_id": "L1"}},
        "receiver": {"company": {"_id": "C2", "name": "Bolt"}, "location": {"_id": "L2"}},
        "content": [{"_id": "line1", "coreItem": "c1", "quantity": 2}],
        "_me": {"can": {"delete": true, "toTransit": true, "complete": true, "confirm": true,
                        "accept": true, "correct": true}}
    })");
    // Set after parsing, so that one text serves every state. The value is the spelling used in
    // the JSON, for example "IN_TRANSIT", which is read as TransactionStatuses::inTransit.
    record["status"] = status;
    return record;
}

Transaction detailShipment(const char *status = "NEW")
{
    return Transaction::fromJson(shipmentRecord(status), ApiResources::shipment);
}

QString textOf(const EditorValue &value)
{
    // get_if gives null for another kind of value, so a mismatch shows up as a readable text in
    // the failed comparison instead of an exception. A handle that is present must not be null, as
    // it is dereferenced here.
    const auto *text = std::get_if<TextControllerHandle>(&value);
    return text ? (*text)->text() : u"<not a text>"_s;
}

class DetailModelTest : public ::testing::Test
{
protected:
    // The callbacks capture this and append to the fixture's lists, so each list keeps the order
    // of the reports. The client is shared with the model, which lets a test script replies and
    // read the recorded calls while the model uses it.
    DetailModelTest()
        : client(std::make_shared<FakeTransactionClient>())
        , model(std::make_unique<TransactionDetailModel>(
              [this](const Template &t) { templates.append(t); },
              [this](const Transaction &t) { transactions.append(t); },
              [this](const Template &t) { removed.append(t); }, client))
    { }

    void init(const Transaction &transaction, bool isEditing = false)
    {
        // The placeholder stands for "no template chosen". Loading may itself report to the
        // callbacks, hence the clearing afterwards. The client's call log is left alone, so a test
        // can still see whether loading caused a fetch.
        testing_support::await(model->initModel(Template::placeholder(), transaction, isEditing));
        templates.clear();
        transactions.clear();
    }

    void setNote(const QString &text)
    {
        // Takes the same way in as an editor would, with a new controller each time, so the model
        // sees a replaced value and not a change of text inside the controller it already holds.
        model->setFieldValue(
            EditorElements::otherFields, EditFields::note, makeTextController(text));
    }

    // Members are built in this order and destroyed in reverse. The client must come before the
    // model, which receives it in its constructor, and the lists must outlive the model, whose
    // callbacks write to them.
    std::shared_ptr<FakeTransactionClient> client;
    QList<Template> templates;
    QList<Transaction> transactions;
    QList<Template> removed;
    std::unique_ptr<TransactionDetailModel> model;
};

TEST_F(DetailModelTest, OffersNoActionsUntilTheEventLoopTurned)
{
    // Attached before any wait, so the one signal sent when the start timer fires is caught. No
    // event loop has run yet at the next check, which is why the actions are still empty there.
    QSignalSpy changed(model.get(), &ChangeNotifier::changed);
    EXPECT_TRUE(model->getAvailableActions().isEmpty());
    // Views made before the start timer fired hear that actions are offered now.
    ASSERT_TRUE(QTest::qWaitFor([&] { return changed.count() == 1; }, 1000));
    EXPECT_EQ(model->getAvailableActions(), QList {TransactionActions::save});
}

TEST_F(DetailModelTest, ToggledMainActionArrivesAfterHalfASecond)
{
    // Lets the start timer fire before the spy is attached; otherwise its signal would be counted
    // below and the expected 0, 1 and 2 would be off by one.
    QTest::qWait(1);
    QSignalSpy changed(model.get(), &ChangeNotifier::changed);
    // Save is the main action already, so choosing it again is no change and sends no signal.
    model->toggleMainAction(TransactionActions::save);
    EXPECT_EQ(changed.count(), 0);

    // The switch has two steps, each with one signal. At once the offered actions are withdrawn
    // while mainAction() still gives save; after the delay transit takes over and is offered,
    // which brings the count to 2.
    model->toggleMainAction(TransactionActions::transit);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(model->getAvailableActions().isEmpty());
    EXPECT_EQ(model->mainAction(), TransactionActions::save);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return model->mainAction() == TransactionActions::transit; }, 2000));
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(model->getAvailableActions(), QList {TransactionActions::transit});
}

TEST_F(DetailModelTest, PendingMainActionTimerDiesWithTheModel)
{
    model->toggleMainAction(TransactionActions::transit);
    // A QPointer turns null when its object is destroyed, so the timers can be checked after the
    // model is gone. Only children of the model are found, which is the ownership that makes them
    // go with it.
    QList<QPointer<QTimer>> pending;
    for (QTimer *timer : model->findChildren<QTimer *>()) {
        if (timer->isActive())
            pending << timer;
    }
    // Without a pending timer the loop below would check nothing and the test would pass for no
    // reason.
    ASSERT_FALSE(pending.isEmpty());
    model.reset();
    for (const QPointer<QTimer> &timer : std::as_const(pending))
        EXPECT_TRUE(timer.isNull());
    // Past the delay: a timer left behind would fire into the freed model here.
    QTest::qWait(600);
}

TEST_F(DetailModelTest, TextFieldsChangeOnlyWhileEditingAndKeepTheTemplate)
{
    init(detailShipment());
    QSignalSpy changed(model.get(), &ChangeNotifier::changed);
    // Not editing yet, so the value is dropped without a signal and the note read back is still
    // the one from the record.
    setNote(u"Dry"_s);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(
        textOf(model->getFieldValue(EditorElements::otherFields, EditFields::note)), u"Fragile"_s);

    model->setIsEditing(true);
    setNote(u"Dry"_s);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(
        textOf(model->getFieldValue(EditorElements::otherFields, EditFields::note)), u"Dry"_s);
    // The list has been collecting since init, so a single entry also shows that the dropped edit
    // and the switch to editing reported no template.
    ASSERT_EQ(templates.size(), 1);
    EXPECT_EQ(templates.last().note(), u"Dry"_s);
    EXPECT_TRUE(templates.last().isSameObject(model->transactionTemplate()));
}

TEST_F(DetailModelTest, ContentLinesAreNotKeptAsTemplateAndAttachmentsRenewTheKey)
{
    init(detailShipment(), true);
    // The record has one line, so reading back an empty list proves that the edit was taken, even
    // though no template was reported for it.
    model->setFieldValue(EditorElements::content, EditFields::itemContents, QList<ItemContents> {});
    EXPECT_TRUE(templates.isEmpty());
    EXPECT_TRUE(std::get<QList<ItemContents>>(
        model->getFieldValue(EditorElements::content, EditFields::itemContents))
                    .isEmpty());

    // The record has no attachments, so an empty list replaces nothing and the key still has to
    // differ: setting the field is enough, whatever the value.
    const QString key = model->actionKey();
    model->setFieldValue(
        EditorElements::attachments, EditFields::attachments, QList<Attachment> {});
    EXPECT_NE(model->actionKey(), key);
}

TEST_F(DetailModelTest, ChangesAreEditedFieldsThatDifferFromTheStoredTransaction)
{
    init(detailShipment(), true);
    EXPECT_FALSE(model->hasChanges());
    model->editField(EditorElements::otherFields, EditFields::note);
    setNote(u"Dry"_s);
    EXPECT_TRUE(model->hasChanges());
    // Typing the stored text again ends the change. The comparison is with the stored value,
    // "Fragile" here, and not with whether the field was ever touched.
    setNote(u"Fragile"_s);
    EXPECT_FALSE(model->hasChanges());
}

TEST_F(DetailModelTest, ChangesAreRecomputedForANewTransaction)
{
    init(detailShipment(), true);
    model->editField(EditorElements::otherFields, EditFields::note);
    setNote(u"Dry"_s);
    ASSERT_TRUE(model->hasChanges());

    Json record = shipmentRecord();
    // The new record already holds the edited text, so "Dry" now equals the stored note. An answer
    // remembered from before the reset would still be true.
    record["note"] = "Dry";
    testing_support::await(
        model->resetTransaction(Transaction::fromJson(record, ApiResources::shipment)));
    model->resetInputData();
    EXPECT_FALSE(model->hasChanges());
}

TEST_F(DetailModelTest, SaveSendsTheEditsAndTakesTheReply)
{
    init(detailShipment(), true);
    model->editField(EditorElements::otherFields, EditFields::note);
    setNote(u"Dry"_s);
    testing_support::await(model->save());

    // The whole log is compared, so this also shows that loading the complete shipment made no
    // fetch and that the save was a single call.
    ASSERT_EQ(client->operations(), QStringList {u"update"_s});
    EXPECT_EQ(client->calls().first().transaction.note(), u"Dry"_s);
    EXPECT_EQ(client->calls().first().transaction.status(), TransactionStatuses::created);
    EXPECT_FALSE(model->callInProgress());
    EXPECT_FALSE(model->isEditing());
    EXPECT_FALSE(model->hasError());
    // The reply is reported once through the transaction callback, and by then the model has left
    // editing and is no longer busy.
    ASSERT_EQ(transactions.size(), 1);
    EXPECT_EQ(transactions.first().note(), u"Dry"_s);
}

// A save publishes a draft as a created shipment; a correction of a shipment the server has
// moved on keeps its state (it went back to "created", undoing the transit).
TEST_F(DetailModelTest, SaveKeepsTheStateOfAShipmentPastItsStart)
{
    // Left is the state in the stored record, right the state expected in the call. DRAFT and NEW
    // both go out as created, while the later two states go out unchanged.
    const std::pair<const char *, TransactionStatuses> cases[] {
        {"DRAFT", TransactionStatuses::created},
        {"NEW", TransactionStatuses::created},
        {"IN_TRANSIT", TransactionStatuses::inTransit},
        {"DISPUTED", TransactionStatuses::disputed},
    };
    for (const auto &[stored, sent] : cases) {
        SCOPED_TRACE(stored);
        init(detailShipment(stored), true);
        model->editField(EditorElements::otherFields, EditFields::note);
        setNote(u"Dry"_s);
        // One client serves all rounds and its log keeps growing, so each round checks for one
        // more call than before instead of a fixed count.
        const qsizetype before = client->calls().size();
        testing_support::await(model->save());
        ASSERT_EQ(client->calls().size(), before + 1);
        EXPECT_EQ(client->calls().last().transaction.status(), sent);
        EXPECT_EQ(client->calls().last().transaction.note(), u"Dry"_s);
    }
}

// Each call against each kind of failure: the model ends not busy, with its error shown, and
// keeps the transaction it had.
struct FailureCase
{
    // Selects the model method in run(). It differs from the client operation below: save and
    // draft both end in "update", and delete ends in "remove".
    const char *call;
    const char *operation;
    const char *failure; // "bad reply", "lost connection" or "unreadable reply"
};

// googletest finds this by argument-dependent lookup and uses it to show a failing case, so it
// must stay in the namespace of FailureCase.
void PrintTo(const FailureCase &c, std::ostream *os)
{
    *os << c.call << " / " << c.failure;
}

class CallFailure : public DetailModelTest, public ::testing::WithParamInterface<FailureCase>
{
protected:
    // Starts the call and hands back its task for the caller to await. A name that matches none of
    // the tests below falls through to createTemplate, so a new case needs its own branch here.
    QCoro::Task<> run(const QString &call)
    {
        if (call == u"save")
            return model->save();
        if (call == u"draft")
            return model->draft();
        if (call == u"delete")
            return model->delete_();
        if (call == u"accept")
            return model->accept();
        if (call == u"complete")
            return model->complete();
        if (call == u"transit")
            return model->transit();
        if (call == u"confirm")
            return model->confirm();
        return model->createTemplate(u"Mine"_s);
    }
};

TEST_P(CallFailure, EndsNotBusyWithTheErrorShown)
{
    const FailureCase &c = GetParam();
    init(detailShipment("IN_TRANSIT"), true);
    const QString operation = QString::fromUtf8(c.operation);
    const QString failure = QString::fromUtf8(c.failure);
    // The first two kinds make the operation throw, once with the API's own exception and once
    // with a general one. The third lets it succeed but answers with a placeholder, which the
    // model must not take as its transaction.
    if (failure == u"bad reply")
        client->failOn(operation, std::make_exception_ptr(BadApiResponseException(u"500"_s)));
    else if (failure == u"lost connection")
        client->failOn(operation, std::make_exception_ptr(std::runtime_error("connection lost")));
    else
        client->setReply(operation, [](const Transaction &) { return Transaction::placeholder(); });

    QSignalSpy changed(model.get(), &ChangeNotifier::changed);
    testing_support::await(run(QString::fromUtf8(c.call)));

    EXPECT_FALSE(model->callInProgress());
    EXPECT_TRUE(model->hasError());
    // A failed draft is still a draft, and a draft is always edited.
    EXPECT_EQ(model->isEditing(), c.call == std::string_view("draft"));
    EXPECT_GE(changed.count(), 1);
    // The id and type are those loaded by init, so neither the exception nor the placeholder reply
    // has replaced the transaction.
    EXPECT_EQ(model->transaction().id(), u"T1"_s);
    EXPECT_EQ(model->transaction().type(), TransactionTypes::inboundShipment);

    // The error stays for good, even after a later call succeeds.
    client->failOn(operation, nullptr);
    // Failure and reply are both cleared, because in the transit case the same operation is called
    // again and has to succeed this time.
    client->setReply(operation, nullptr);
    testing_support::await(model->transit());
    EXPECT_TRUE(model->hasError());
}

INSTANTIATE_TEST_SUITE_P(Calls, CallFailure,
    ::testing::Values(FailureCase {"save", "update", "bad reply"},
        FailureCase {"save", "update", "lost connection"},
        FailureCase {"save", "update", "unreadable reply"},
        FailureCase {"draft", "update", "lost connection"},
        FailureCase {"draft", "update", "unreadable reply"},
        FailureCase {"delete", "remove", "lost connection"},
        FailureCase {"delete", "remove", "unreadable reply"},
        FailureCase {"accept", "accept", "bad reply"},
        FailureCase {"complete", "complete", "lost connection"},
        FailureCase {"transit", "transit", "unreadable reply"},
        FailureCase {"confirm", "confirm", "lost connection"},
        FailureCase {"confirm", "confirm", "unreadable reply"},
        FailureCase {"createTemplate", "createTemplate", "lost connection"}),
    [](const auto &info) {
        // Test names must be unique and may not contain spaces, which the failure texts do. Call
        // and failure together are unique in the list, so a repeated pair would clash.
        return qor_test::testName(std::string(info.param.call) + "_" + info.param.failure);
    });

TEST_F(DetailModelTest, FailedFetchShowsTheErrorAndGivesThePlaceholder)
{
    // The exception must not reach the caller: fetch ends normally, gives a placeholder and leaves
    // the failure to hasError().
    client->failOn(u"fetch"_s, std::make_exception_ptr(std::runtime_error("connection lost")));
    QSignalSpy changed(model.get(), &ChangeNotifier::changed);
    const Transaction loaded = testing_support::await(model->fetch(u"T9"_s));
    EXPECT_EQ(loaded.type(), TransactionTypes::placeholder);
    EXPECT_TRUE(model->hasError());
    EXPECT_GE(changed.count(), 1);
}

TEST_F(DetailModelTest, PartialShipmentIsFetchedOnceAndReported)
{
    // A shipment the server holds without lines stays without lines when fetched.
    Json record = shipmentRecord();
    record.erase("content");
    const Transaction partial = Transaction::fromJson(record, ApiResources::shipment);
    ASSERT_TRUE(partial.needsReload());
    client->store(partial);

    init(partial);
    // The fetched shipment is as incomplete as the one handed in. Exactly one fetch shows that the
    // model does not ask again for what the server does not have.
    EXPECT_EQ(client->operations(), QStringList {u"fetch"_s});
    EXPECT_TRUE(model->transaction().isSameObject(partial));
    EXPECT_FALSE(model->hasError());
}

// A host that compares the shipment with another version hands it in as the previous state;
// the shipment loaded in its place is compared with that same version, so every change marker
// still has something to compare with.
TEST_F(DetailModelTest, AReloadedShipmentKeepsTheVersionItIsComparedWith)
{
    Json record = shipmentRecord();
    record.erase("content");
    record.erase("sender");
    const Transaction partial = Transaction::fromJson(record, ApiResources::shipment);
    Json whole = shipmentRecord();
    whole["number"] = "N-SERVER";
    client->store(Transaction::fromJson(whole, ApiResources::shipment));
    Json importedRecord = shipmentRecord();
    // A different id tells the compared version apart from the server's T1, which is loaded over
    // the partial one.
    importedRecord["_id"] = "IMPORT";
    const Transaction imported = Transaction::fromJson(importedRecord, ApiResources::shipment);

    init(Transaction::withChanges(partial, {.previous = imported}));
    ASSERT_EQ(client->operations(), QStringList {u"fetch"_s});
    EXPECT_EQ(model->transaction().number(), u"N-SERVER"_s);
    // Must hold before the optional is dereferenced. The numbers then differ, "N-SERVER" now
    // against "N1" before, so the field has history.
    ASSERT_TRUE(model->transaction().previousState().has_value());
    EXPECT_EQ(model->transaction().previousState()->id(), u"IMPORT"_s);
    EXPECT_TRUE(model->hasHistory(EditorElements::otherFields, EditFields::number));
    EXPECT_EQ(
        model->getPreviousFieldValue(EditorElements::otherFields, EditFields::number), u"N1"_s);
    EXPECT_EQ(model->getCurrentFieldValue(EditorElements::otherFields, EditFields::number),
        u"N-SERVER"_s);
}

TEST_F(DetailModelTest, ConfirmTellsTheServerAndTakesItsAnswer)
{
    init(detailShipment("IN_TRANSIT"));
    // The reply is built from the transaction the client was given, changing only the state, so
    // the completed state seen below can only have come from the answer.
    client->setReply(u"confirm"_s, [](const Transaction &given) {
        return Transaction::withChanges(given, {.status = TransactionStatuses::completed});
    });
    testing_support::await(model->confirm());

    ASSERT_EQ(client->operations(), QStringList {u"confirm"_s});
    EXPECT_EQ(client->calls().first().id, u"T1"_s);
    EXPECT_EQ(model->transaction().id(), u"T1"_s);
    EXPECT_EQ(model->transaction().status(), TransactionStatuses::completed);
    EXPECT_FALSE(model->hasError());
    ASSERT_EQ(transactions.size(), 1);
    EXPECT_EQ(transactions.first().status(), TransactionStatuses::completed);
}

TEST_F(DetailModelTest, RecreateCopiesTheTransactionsType)
{
    init(detailShipment("COMPLETED"));
    testing_support::await(model->recreate());

    ASSERT_EQ(transactions.size(), 1);
    const Transaction &copy = transactions.first();
    EXPECT_EQ(copy.type(), TransactionTypes::inboundShipment);
    EXPECT_TRUE(copy.isNew());
    // The copy is dated today, not with the record's 05-03-2024, while the note is carried over.
    // The model then holds this very copy and edits it, although init started without editing.
    EXPECT_EQ(copy.date(), Transaction::parseDate(DateTime::now()));
    EXPECT_EQ(copy.note(), u"Fragile"_s);
    EXPECT_TRUE(model->transaction().isSameObject(copy));
    EXPECT_TRUE(model->isEditing());
}

TEST_F(DetailModelTest, CreatedTemplateCarriesTheShownValues)
{
    init(detailShipment());
    testing_support::await(model->createTemplate(u"Mine"_s));

    ASSERT_EQ(client->operations(), QStringList {u"createTemplate"_s});
    // The template given to init was a placeholder, so the line and the location L1 must have come
    // from the shown shipment; only the name comes from the argument.
    const Template &sent = client->calls().first().shipmentTemplate;
    EXPECT_EQ(sent.name(), u"Mine"_s);
    EXPECT_EQ(sent.content().size(), 1);
    EXPECT_EQ(sent.sender().location().id(), u"L1"_s);
    ASSERT_EQ(templates.size(), 1);
    EXPECT_FALSE(model->callInProgress());
}

} // namespace
