// The shipment detail model's changes check and action rules, as the action buttons run them at
// every refresh: the first check after the shipment changed (the stored editor values are built)
// against the checks after it, and one refresh of the action column (every action's rule).
#include <qor_editors/mapper.h>
#include <qor_entities/json.h>
#include <qor_shipments/shipment_detail_model.h>

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

Transaction shipment()
{
    Json record = Json::parse(R"({
        "_id": "T1", "updatedAt": "2024-05-06T13:45:12Z", "type": "INBOUND", "status": "NEW",
        "name": "Run", "date": "05-03-2024", "note": "Fragile", "number": "N1",
        "cmrbol": "CMR1", "orderNumber": "O1", "transportNumber": "TR1",
        "sender": {"company": {"_id": "C1", "name": "Acme"}, "location": {"_id": "L1"}},
        "receiver": {"company": {"_id": "C2", "name": "Bolt"}, "location": {"_id": "L2"}},
        "cc": [{"_id": "cc1", "company": "C5", "location": "L5", "auto": true, "items": ["c1"]}],
        "_me": {"can": {"delete": true, "toTransit": true, "complete": true, "correct": true}}
    })");
    Json lines = Json::array();
    for (int i = 0; i < 40; ++i)
        lines.push_back({{"_id", "line" + std::to_string(i)}, {"coreItem", "c1"}, {"quantity", i}});
    record["content"] = lines;
    return Transaction::fromJson(record, ApiResources::shipment);
}

QCoro::Task<> start(qor_shipments::ShipmentDetailModel &model, Transaction transaction)
{
    co_await model.initModel(Template::placeholder(), std::move(transaction), true);
}

double microsPer(qint64 nanoseconds, int runs)
{
    return double(nanoseconds) / 1000.0 / runs;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qor_shipments::ShipmentDetailModel model(
        u"L1"_s, [](const Transaction &) {}, [](const Template &) {}, [](const Template &) {},
        u"bench-token"_s);
    const Transaction transaction = shipment();
    QCoro::waitFor(start(model, transaction));

    constexpr int runs = 2000;
    volatile bool sink = false;

    // What every check cost before the stored values were kept: one editor value per field.
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < runs; ++i) {
        for (EditFields field : enumValues<EditFields>()) {
            const auto value = qor_editors::buildTransactionFieldValue(field, transaction);
            sink = sink ^ (value.index() == 0);
        }
    }
    const double buildAll = microsPer(timer.nsecsElapsed(), runs);

    timer.restart();
    for (int i = 0; i < runs; ++i) {
        QCoro::waitFor(model.resetTransaction(transaction));
        sink = sink ^ model.hasChanges();
    }
    const double firstCheck = microsPer(timer.nsecsElapsed(), runs);

    timer.restart();
    for (int i = 0; i < runs; ++i)
        sink = sink ^ model.hasChanges();
    const double laterCheck = microsPer(timer.nsecsElapsed(), runs);

    timer.restart();
    for (int i = 0; i < runs; ++i) {
        for (TransactionActions action : enumValues<TransactionActions>())
            sink = sink ^ model.canDoAction(action);
        sink = sink ^ (model.findMainAction() == TransactionActions::save);
    }
    const double refresh = microsPer(timer.nsecsElapsed(), runs);

    std::printf("building the 41 stored editor values: %8.2f us\n", buildAll);
    std::printf("changes check after the shipment changed: %8.2f us\n", firstCheck);
    std::printf("changes check, stored values kept: %8.2f us\n", laterCheck);
    std::printf("action column refresh (15 rules and the main action): %8.2f us\n", refresh);
    std::printf("goal: a refresh of the action column well under a millisecond\n");
    // The volatile sink keeps the loops from being optimised away.
    (void)sink;
    return 0;
}
