// One shipment taken through the detail views against the local stand-in of the service: opened,
// corrected, one text field typed into, saved, then moved on by its status action, all through
// the widgets, and what the server stored read back over HTTP.
#include <qor_shipments/action_buttons_column.h>
#include <qor_shipments/shipment_detail_column.h>
#include <qor_shipments/shipment_detail_model.h>
#include <qor_shipments/transaction_detail.h>

#include <local_service_test/signed_in_service_test.h>
#include <qor_buttons/action_button.h>
#include <qor_buttons/action_buttons_column.h>
#include <qor_editors/optional_fields.h>
#include <qor_editors_test/marking_language_model.h>
#include <qor_interfaces/app_data_model_interface.h>
#include <qor_interfaces/app_settings_model_interface.h>
#include <qor_interfaces_test/stub_models.h>
#include <qor_test_support/await.h>
#include <qor_test_support/printers.h>
#include <qor_transaction_client/transactions.h>
#include <view_framework/scope.h>

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;
using namespace qor_shipments;
using interfaces_test::StubAppData;
using interfaces_test::StubSettings;
using testing_support::await;

namespace {

const QString rotterdam = u"loc-harbor-rotterdam"_s;

class DetailThroughWidgets : public SignedInServiceTest
{
protected:
    void SetUp() override
    {
        SignedInServiceTest::SetUp();
        _reader = std::make_unique<TransactionClient>(_token);
        _reader->setLocationId(rotterdam);
        _model = std::make_unique<ShipmentDetailModel>(
            rotterdam, [](const Transaction &) {}, [](const Template &) {}, [](const Template &) {},
            _token);
        await(_model->initModel(Template::placeholder(), stored(u"shp-1001"_s)));

        _host = std::make_unique<QWidget>();
        _host->resize(1400, 950);
        Scope *scope = Scope::of(_host.get());
        scope->publish<ShipmentDetailModel>(_model.get());
        scope->publish<qor_transactions::TransactionDetailModel>(_model.get());
        scope->publish<AppDataModelInterface>(&_appData);
        scope->publish<AppSettingsModelInterface>(&_settings);
        scope->publish<LanguageModel>(&_language);
        auto *layout = new QVBoxLayout(_host.get());
        _detail = new QorTransactionDetail(_host.get());
        layout->addWidget(_detail);
        _host->show();
    }

    [[nodiscard]] Transaction stored(const QString &id) const { return await(_reader->fetch(id)); }

    [[nodiscard]] QorActionButtonsColumn *buttons() const
    {
        return _detail->actionButtons()->buttons();
    }

    // The button of the action once the column offers it, expanded when it is not the main one.
    QorActionButton *waitForButton(const QString &labelKey)
    {
        QorActionButton *found = nullptr;
        const QString label = u"^"_s + labelKey;
        const bool shown = QTest::qWaitFor(
            [&] {
                if (buttons()->buttonCount() > 0 && !buttons()->isExpanded())
                    buttons()->toggle();
                for (int i = 0; i < buttons()->buttonCount(); ++i) {
                    if (buttons()->button(i)->label() == label)
                        found = buttons()->button(i);
                }
                return found != nullptr;
            },
            3000);
        return shown ? found : nullptr;
    }

    bool waitUntilIdle()
    {
        return QTest::qWaitFor([&] { return !_model->callInProgress(); }, 5000);
    }

    std::unique_ptr<TransactionClient> _reader;
    std::unique_ptr<ShipmentDetailModel> _model;
    StubAppData _appData;
    StubSettings _settings;
    qor_editors::MarkingLanguageModel _language;
    std::unique_ptr<QWidget> _host;
    QorTransactionDetail *_detail = nullptr;
};

TEST_F(DetailThroughWidgets, CorrectTypeSaveThenTransit)
{
    QorActionButton *correct = waitForButton(u"shipment.action_button_correct"_s);
    ASSERT_NE(correct, nullptr);
    correct->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return _model->isEditing(); }, 2000));

    // The shipment number is held, so its field is among the ones being corrected.
    QLineEdit *numberEdit = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (auto *fields :
                _detail->leftColumn()->findChildren<qor_editors::OptionalFields *>()) {
                if (QWidget *element = fields->fieldElement(EditFields::number))
                    numberEdit = element->findChild<QLineEdit *>();
            }
            return numberEdit && numberEdit->isVisible() && !numberEdit->isReadOnly();
        },
        3000));
    numberEdit->selectAll();
    QTest::keyClicks(numberEdit, u"GF-2024-0777"_s);
    ASSERT_EQ(numberEdit->text(), u"GF-2024-0777"_s);

    QorActionButton *save = waitForButton(u"shipment.action_button_save"_s);
    ASSERT_NE(save, nullptr);
    save->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !_model->isEditing(); }, 5000));
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_FALSE(_model->hasError());
    EXPECT_EQ(stored(u"shp-1001"_s).number(), u"GF-2024-0777"_s);

    QorActionButton *transit = waitForButton(u"shipment.action_button_transit"_s);
    ASSERT_NE(transit, nullptr);
    transit->click();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return _model->transaction().status() == TransactionStatuses::inTransit; }, 5000));
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_FALSE(_model->hasError());
    const Transaction after = stored(u"shp-1001"_s);
    EXPECT_EQ(after.status(), TransactionStatuses::inTransit);
    EXPECT_EQ(after.number(), u"GF-2024-0777"_s);
}

} // namespace
