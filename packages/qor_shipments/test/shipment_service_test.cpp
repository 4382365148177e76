// The shipment model's actions against the local stand-in of the service over loopback HTTP,
// on the demo data's shipments: what each action leaves stored on the server.
#include "rotterdam_service_test.h"

#include <qor_entities/json.h>
#include <qor_shipments/shipment_detail_model.h>

#include <local_service_test/signed_in_service_test.h>
#include <qor_exceptions/exceptions.h>
#include <qor_test_support/await.h>
#include <qor_test_support/printers.h>
#include <qor_transaction_client/transactions.h>

#include <gtest/gtest.h>

#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using qor_shipments::ShipmentDetailModel;
using testing_support::await;

namespace {

using shipments_test::rotterdam;

// Each test gets a fresh fixture, so the model and the template list start new every time. Tests
// usually open a shipment, run an action through the model, then compare the model's copy with
// stored(), which shows whether the change reached the service or only the screen state.
class ShipmentServiceTest : public shipments_test::RotterdamServiceTest
{
protected:
    void SetUp() override
    {
        RotterdamServiceTest::SetUp();
        // Only the second callback records anything: a template handed to it lands in _templates.
        // The transaction callback and the last template callback are deliberately empty, so tests
        // read those results from the model or from stored().
        _model = std::make_unique<ShipmentDetailModel>(
            rotterdam, [](const Transaction &) {},
            [this](const Template &t) { _templates.append(t); }, [](const Template &) {}, _token);
    }

    // Loads the shipment as the service holds it now, then waits up to a second for the model to
    // offer actions. Without that wait, the canDoAction check in execute() could run before any
    // action is available.
    void open(const QString &id)
    {
        await(_model->initModel(Template::placeholder(), stored(id)));
        ASSERT_EQ(_model->transaction().id(), id);
        // The main action's start timer.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return !_model->getAvailableActions().isEmpty(); }, 1000));
    }

    // Runs an action the way the editor's rules allow it: the action must be on offer first, so a
    // test using this helper checks the permission as well as the effect. Actions the demo user is
    // not granted have to call the model directly instead.
    void execute(TransactionActions action)
    {
        ASSERT_TRUE(_model->canDoAction(action)) << enumName(action).toStdString();
        await(_model->executeAction(action, nullptr));
        EXPECT_FALSE(_model->hasError());
        EXPECT_FALSE(_model->callInProgress());
    }

    std::unique_ptr<ShipmentDetailModel> _model;
    // Filled by the model's callback; its size tells how often a template was reported.
    QList<Template> _templates;
};

TEST_F(ShipmentServiceTest, SaveStoresTheCorrectedNote)
{
    open(u"shp-1001"_s);
    execute(TransactionActions::correct);
    // The correction has to be started before the field is changed, and the note is toggled before
    // it receives its value. Nothing is expected on the service until save runs.
    _model->toggleField(EditorElements::additionalFields, EditFields::note);
    _model->setFieldValue(EditorElements::additionalFields, EditFields::note,
        qor_editors::makeTextController(u"Handle with care"_s));
    execute(TransactionActions::save);
    EXPECT_EQ(stored(u"shp-1001"_s).note(), u"Handle with care"_s);
    EXPECT_EQ(_model->transaction().note(), u"Handle with care"_s);
    EXPECT_FALSE(_model->isEditing());
}

// A line the service holds is written back as it was read: correcting another field never
// blanks the line's item or its core item.
TEST_F(ShipmentServiceTest, CorrectionKeepsTheSeededLinesItem)
{
    // The seed gives the line only an item id and the quantity 40. The name "Euro pallet" and the
    // core item expected after opening are therefore supplied by the service, not by the test.
    const QStringList seeded = _service->seedShipments({{"count", 1}, {"dates", {"2024-05-16"}},
        {"types", {"inbound"}}, {"locations", {rotterdam.toStdString()}},
        {"shipment",
            {{"number", "GF-LINE"},
                {"content",
                    nlohmann::ordered_json::array(
                        {{{"item", {{"_id", "itm-pallet-rotterdam"}}}, {"quantity", 40}}})}}}});
    ASSERT_EQ(seeded.size(), 1);
    const QString id = seeded.constFirst();
    open(id);
    ASSERT_EQ(_model->transaction().content().size(), 1);
    // Establishes the starting point: unless the item and core item were read in full here, the
    // later checks could not tell whether saving had kept them.
    const ItemContents read = _model->transaction().content().constFirst();
    EXPECT_EQ(read.item().id(), u"itm-pallet-rotterdam"_s);
    EXPECT_EQ(read.item().name(), u"Euro pallet"_s);
    EXPECT_EQ(read.item().coreItem().id(), u"ci-euro-pallet"_s);

    execute(TransactionActions::correct);
    _model->setFieldValue(EditorElements::additionalFields, EditFields::number,
        qor_editors::makeTextController(u"GF-LINE-2"_s));
    // Emptied after the reads and the start of the correction, so that what is recorded from here
    // on stems from the save.
    ASSERT_TRUE(_service->clearReceivedRequests());
    execute(TransactionActions::save);

    nlohmann::ordered_json sent;
    // Keeps the body of the last PUT. If there was none, sent stays null, contains() returns false
    // and the assertion below stops the test with its message.
    for (const auto &request : _service->receivedRequests()) {
        if (request["method"] == "PUT")
            sent = nlohmann::ordered_json::parse(request["body"].get<std::string>());
    }
    ASSERT_TRUE(sent.contains("content")) << "no PUT of the correction";
    ASSERT_EQ(sent["content"].size(), 1u);
    EXPECT_EQ(sent["content"][0]["item"]["_id"], "itm-pallet-rotterdam");
    // In the request the core item is a plain id beside the item, whereas the model that was read
    // reaches it through the item.
    EXPECT_EQ(sent["content"][0]["coreItem"], "ci-euro-pallet");
    EXPECT_EQ(sent["content"][0]["quantity"], 40);

    const Transaction after = stored(id);
    EXPECT_EQ(after.number(), u"GF-LINE-2"_s);
    ASSERT_EQ(after.content().size(), 1);
    const ItemContents line = after.content().constFirst();
    EXPECT_EQ(line.item().id(), u"itm-pallet-rotterdam"_s);
    EXPECT_EQ(line.item().coreItem().id(), u"ci-euro-pallet"_s);
    EXPECT_EQ(line.getQuantity({.excludeInternal = false}), 40);
}

struct StateCase
{
    // Becomes the last part of the generated test name, so it must be unique among the cases and
    // made of letters and digits only.
    const char *name;
    const char *id;
    TransactionActions action;
    TransactionStatuses status;
};

class ShipmentStateChange : public ShipmentServiceTest,
                            public ::testing::WithParamInterface<StateCase>
{
};

// For the case "transit", shp-1001 is opened, the action is run, and both the service and the
// model must then report inTransit.
TEST_P(ShipmentStateChange, IsStoredAndShown)
{
    const StateCase &c = GetParam();
    open(QString::fromUtf8(c.id));
    execute(c.action);
    EXPECT_EQ(stored(QString::fromUtf8(c.id)).status(), c.status);
    EXPECT_EQ(_model->transaction().status(), c.status);
}

INSTANTIATE_TEST_SUITE_P(Actions, ShipmentStateChange,
    ::testing::Values(StateCase {"transit", "shp-1001", TransactionActions::transit,
                          TransactionStatuses::inTransit},
        StateCase {
            "complete", "shp-1002", TransactionActions::complete, TransactionStatuses::completed}),
    [](const auto &info) { return std::string(info.param.name); });

// The demo user may not approve or confirm through the action rules (no shipment is disputed,
// none grants the confirmation), so these go through the model's own calls.
TEST_F(ShipmentServiceTest, AcceptIsStored)
{
    open(u"shp-1001"_s);
    await(_model->accept());
    EXPECT_FALSE(_model->hasError());
    EXPECT_EQ(stored(u"shp-1001"_s).status(), TransactionStatuses::accepted);
}

TEST_F(ShipmentServiceTest, ConfirmIsSentAndTheAnswerShown)
{
    open(u"shp-1001"_s);
    await(_model->confirm());
    EXPECT_FALSE(_model->hasError());
    // Checked before stored() is called, because back() is the latest request and a further one
    // would take its place.
    EXPECT_EQ(_service->receivedRequests().back().at("path").get<std::string>(),
        "/locations/loc-harbor-rotterdam/shipments/shp-1001/confirm");
    const Transaction confirmed = stored(u"shp-1001"_s);
    EXPECT_EQ(confirmed.status(), TransactionStatuses::active);
    EXPECT_EQ(_model->transaction().status(), TransactionStatuses::active);
    EXPECT_EQ(_model->transaction().id(), u"shp-1001"_s);
}

TEST_F(ShipmentServiceTest, DeleteRemovesTheDraft)
{
    open(u"shp-1003"_s);
    execute(TransactionActions::delete_);
    EXPECT_EQ(_model->transaction().status(), TransactionStatuses::deleted);
    // The model keeps the shipment with status deleted, while the service no longer returns it and
    // the lookup throws.
    EXPECT_THROW(stored(u"shp-1003"_s), APIException);
}

TEST_F(ShipmentServiceTest, CreatedTemplateHoldsTheShipmentsPartiesAndLines)
{
    open(u"shp-1001"_s);
    await(_model->createTemplate(u"Weekly"_s));
    EXPECT_FALSE(_model->hasError());
    // Exactly one report is expected; first() below relies on the list not being empty.
    ASSERT_EQ(_templates.size(), 1);
    const Template &created = _templates.first();
    EXPECT_TRUE(created.id().startsWith(u"tpl-"_s));
    EXPECT_EQ(created.name(), u"Weekly"_s);
    EXPECT_EQ(created.sender().location().id(), u"loc-greenfield-naaldwijk"_s);
    EXPECT_EQ(created.content().size(), 2);
}

} // namespace
