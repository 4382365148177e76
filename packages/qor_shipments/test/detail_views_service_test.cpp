// One shipment taken through the detail views against the local stand-in of the service: opened,
// corrected, one text field typed into, saved, then moved on by its status action, all through
// the widgets, and what the server stored read back over HTTP.
#include "rotterdam_service_test.h"

#include <qor_entities/json.h>
#include <qor_shipments/action_buttons_column.h>
#include <qor_shipments/item_contents_lookup.h>
#include <qor_shipments/shipment_detail_column.h>
#include <qor_shipments/shipment_detail_model.h>
#include <qor_shipments/transaction_detail.h>
#include <qor_shipments/unsaved_changes_guard.h>

#include <local_service_test/signed_in_service_test.h>
#include <qor_buttons/action_button.h>
#include <qor_buttons/action_buttons_column.h>
#include <qor_editors/optional_fields.h>
#include <qor_editors_test/marking_language_model.h>
#include <qor_interfaces/app_data_model_interface.h>
#include <qor_interfaces/app_settings_model_interface.h>
#include <qor_interfaces_test/stub_models.h>
#include <qor_item_contents/item_contents_controller.h>
#include <qor_test_support/await.h>
#include <qor_test_support/printers.h>
#include <qor_transaction_client/transactions.h>
#include <view_framework/eliding_label.h>
#include <view_framework/scope.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;
using namespace qor_shipments;
using interfaces_test::StubAppData;
using interfaces_test::StubSettings;
using testing_support::await;

namespace {

using shipments_test::rotterdam;

class DetailThroughWidgets : public shipments_test::RotterdamServiceTest
{
protected:
    void SetUp() override
    {
        RotterdamServiceTest::SetUp();
        _model = std::make_unique<ShipmentDetailModel>(
            rotterdam, [](const Transaction &) {}, [](const Template &) {}, [](const Template &) {},
            _token);
        await(_model->initModel(Template::placeholder(), stored(u"shp-1001"_s)));

        // The lines as the comparison page hands them to the editor: the ones being edited,
        // stored back into the shipment on every change, and an import's lines of the same
        // items as the previous version.
        ShipmentDetailModel *model = _model.get();
        QList<ItemContents> imported;
        for (const ItemContents &line : model->transaction().content())
            imported.append(ItemContents::createNew(line.item(), {.quantity = 30}));
        _contents = std::make_unique<qor_item_contents::QorItemContentsController>(
            [model, imported](bool isPrevious) -> QList<ItemContents> {
                if (isPrevious)
                    return imported;
                const qor_editors::EditorValue value
                    = model->getFieldValue(EditorElements::content, EditFields::itemContents);
                if (const auto *lines = std::get_if<QList<ItemContents>>(&value))
                    return *lines;
                return model->transaction().content();
            },
            // The items as the app's data holds them, the ones the lines name among them.
            [model] {
                QList<Item> items;
                for (const ItemContents &line : model->transaction().content())
                    items.append(line.item());
                return items;
            },
            [model](const QList<ItemContents> &lines) {
                model->setFieldValue(EditorElements::content, EditFields::itemContents, lines);
            });

        _host = std::make_unique<QWidget>();
        _host->resize(1400, 950);
        Scope *scope = Scope::of(_host.get());
        publishItemContents(_host.get(), _contents.get());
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

    // Presses the correct action and waits for the edit to start.
    void startCorrecting()
    {
        QorActionButton *correct = waitForButton(u"shipment.action_button_correct"_s);
        ASSERT_NE(correct, nullptr);
        correct->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return _model->isEditing(); }, 2000));
    }

    // The shipment number is held, so its field is among the ones being corrected: waits for it
    // to take typing.
    void waitForNumberEdit(QLineEdit **numberEdit)
    {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                for (auto *fields :
                    _detail->leftColumn()->findChildren<qor_editors::OptionalFields *>()) {
                    if (QWidget *element = fields->fieldElement(EditFields::number))
                        *numberEdit = element->findChild<QLineEdit *>();
                }
                return *numberEdit && (*numberEdit)->isVisible() && !(*numberEdit)->isReadOnly();
            },
            3000));
    }

    // Whether the first line of the shipment being edited counts `quantity` units.
    [[nodiscard]] bool firstLineCounts(qsizetype quantity) const
    {
        const qor_editors::EditorValue value
            = _model->getFieldValue(EditorElements::content, EditFields::itemContents);
        const auto *lines = std::get_if<QList<ItemContents>>(&value);
        return lines && !lines->isEmpty()
            && lines->constFirst().getQuantity({.excludeInternal = false}) == quantity;
    }

    // Presses save and waits until the service has the shipment and the model is idle again.
    void saveAndWait(QorActionButton *save)
    {
        save->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !_model->isEditing(); }, 5000));
        ASSERT_TRUE(waitUntilIdle());
        EXPECT_FALSE(_model->hasError());
    }

    std::unique_ptr<ShipmentDetailModel> _model;
    std::unique_ptr<qor_item_contents::QorItemContentsController> _contents;
    StubAppData _appData;
    StubSettings _settings;
    qor_editors::MarkingLanguageModel _language;
    std::unique_ptr<QWidget> _host;
    QorTransactionDetail *_detail = nullptr;
};

TEST_F(DetailThroughWidgets, CorrectTypeSaveThenTransit)
{
    ASSERT_NO_FATAL_FAILURE(startCorrecting());
    QLineEdit *numberEdit = nullptr;
    ASSERT_NO_FATAL_FAILURE(waitForNumberEdit(&numberEdit));
    numberEdit->selectAll();
    QTest::keyClicks(numberEdit, u"GF-2024-0777"_s);
    ASSERT_EQ(numberEdit->text(), u"GF-2024-0777"_s);

    QorActionButton *save = waitForButton(u"shipment.action_button_save"_s);
    ASSERT_NE(save, nullptr);
    ASSERT_NO_FATAL_FAILURE(saveAndWait(save));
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

// The save button's look follows what a press would do: typing into a corrected field enables it
// at once, and the finished save is said where the detail shows its state.
TEST_F(DetailThroughWidgets, SaveLooksEnabledOnceAFieldIsTypedAndSaysItSaved)
{
    ASSERT_NO_FATAL_FAILURE(startCorrecting());
    QLineEdit *numberEdit = nullptr;
    ASSERT_NO_FATAL_FAILURE(waitForNumberEdit(&numberEdit));

    QorActionButton *save = waitForButton(u"shipment.action_button_save"_s);
    ASSERT_NE(save, nullptr);
    EXPECT_FALSE(save->isActive());
    EXPECT_EQ(save->iconName(), u"do_not_disturb"_s);
    QTest::keyClicks(numberEdit, u"-B"_s);
    save = waitForButton(u"shipment.action_button_save"_s);
    ASSERT_NE(save, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return save->isActive(); }, 2000));
    EXPECT_EQ(save->iconName(), u"save"_s);
    EXPECT_FALSE(_detail->noticeLabel()->isVisible());

    const qsizetype logsBefore = _model->transaction().logs().size();
    ASSERT_NO_FATAL_FAILURE(saveAndWait(save));
    EXPECT_TRUE(QTest::qWaitFor([&] { return _detail->noticeLabel()->isVisible(); }, 2000));
    EXPECT_EQ(_detail->noticeLabel()->text(), QString::fromUtf8(QorTransactionDetail::savedText));
    // The history holds the update the service logged.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return _model->transaction().logs().size() == logsBefore + 1; }, 2000));

    // Correcting again starts a new edit: the word of the last save goes.
    QorActionButton *correct = waitForButton(u"shipment.action_button_correct"_s);
    ASSERT_NE(correct, nullptr);
    correct->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !_detail->noticeLabel()->isVisible(); }, 2000));
}

// Closing over a typed, unsaved correction asks first: staying keeps the edit, saving stores it
// and then closes, dropping it closes at once.
TEST_F(DetailThroughWidgets, ClosingOverAnUnsavedCorrectionAsksFirst)
{
    auto *guard = new UnsavedChangesGuard(_host.get());
    QList<UnsavedChangesGuard::Answer> answers;
    int asked = 0;
    guard->setQuestion([&](QWidget *) {
        ++asked;
        return answers.takeFirst();
    });
    const auto closeHost = [&] {
        QCloseEvent close;
        QCoreApplication::sendEvent(_host.get(), &close);
        return close.isAccepted();
    };
    // Nothing edited: the window closes without a question.
    EXPECT_TRUE(closeHost());
    EXPECT_EQ(asked, 0);

    ASSERT_NO_FATAL_FAILURE(startCorrecting());
    QLineEdit *numberEdit = nullptr;
    ASSERT_NO_FATAL_FAILURE(waitForNumberEdit(&numberEdit));
    numberEdit->selectAll();
    QTest::keyClicks(numberEdit, u"GF-CLOSE"_s);

    answers = {UnsavedChangesGuard::Answer::cancel};
    EXPECT_FALSE(closeHost());
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(_model->isEditing());
    EXPECT_EQ(numberEdit->text(), u"GF-CLOSE"_s);

    answers = {UnsavedChangesGuard::Answer::discard};
    EXPECT_TRUE(closeHost());
    EXPECT_EQ(asked, 2);
    EXPECT_NE(stored(u"shp-1001"_s).number(), u"GF-CLOSE"_s);

    // Saving holds the close until the service has the shipment, then closes the window.
    answers = {UnsavedChangesGuard::Answer::save};
    ASSERT_TRUE(_host->isVisible());
    EXPECT_FALSE(closeHost());
    EXPECT_EQ(asked, 3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !_host->isVisible(); }, 5000));
    EXPECT_EQ(asked, 3);
    EXPECT_FALSE(_model->hasError());
    EXPECT_EQ(stored(u"shp-1001"_s).number(), u"GF-CLOSE"_s);
}

// While correcting, a line's quantity takes typing and its +/- buttons, and the save stores it.
TEST_F(DetailThroughWidgets, CorrectingChangesALinesQuantity)
{
    // A shipment seeded as the service's tools write it, its lines naming their items by id.
    const QStringList seeded = _service->seedShipments({{"count", 1}, {"dates", {"2024-05-16"}},
        {"types", {"inbound"}}, {"locations", {rotterdam.toStdString()}},
        {"shipment",
            {{"number", "GF-LINES"},
                {"content",
                    nlohmann::ordered_json::array(
                        {{{"item", {{"_id", "itm-pallet-rotterdam"}}}, {"quantity", 40}},
                            {{"item", {{"_id", "itm-crate-rotterdam"}}}, {"quantity", 300}}})}}}});
    ASSERT_EQ(seeded.size(), 1);
    const QString id = seeded.constFirst();
    await(_model->initModel(Template::placeholder(), stored(id)));

    ASSERT_NO_FATAL_FAILURE(startCorrecting());

    // The pallet line's header opens its details; its quantity is a field that takes typing.
    // Each core item has a block of its own, rebuilt when its model changes, so the rows are
    // looked up anew inside the pallet's block each time.
    const auto palletBlock = [&]() -> QWidget * {
        for (QWidget *block : _detail->findChildren<QWidget *>(u"itemContentDetail"_s)) {
            for (const ElidingLabel *label : block->findChildren<ElidingLabel *>()) {
                if (label->text() == u"Euro pallet"_s)
                    return block;
            }
        }
        return nullptr;
    };
    const auto palletHeader = [&]() -> QWidget * {
        QWidget *block = palletBlock();
        return block ? block->findChild<QWidget *>(u"itemHeaderRow"_s) : nullptr;
    };
    QWidget *header = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            header = palletHeader();
            return header && header->isVisible();
        },
        3000));
    const auto quantityEdit = [&]() -> QLineEdit * {
        QWidget *block = palletBlock();
        if (!block)
            return nullptr;
        for (QWidget *row : block->findChildren<QWidget *>(u"itemContentsRow"_s)) {
            if (row->isVisible())
                return row->findChild<QLineEdit *>();
        }
        return nullptr;
    };
    // A line whose quantity differs from the previous version opens by itself; a tap then
    // would close it.
    QLineEdit *quantity = nullptr;
    const auto quantityShown = [&](int timeout) {
        return QTest::qWaitFor(
            [&] {
                quantity = quantityEdit();
                return quantity && quantity->isVisible();
            },
            timeout);
    };
    if (!quantityShown(1000)) {
        QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(20, 20));
        ASSERT_TRUE(quantityShown(3000));
    }
    EXPECT_FALSE(quantity->isReadOnly());
    EXPECT_TRUE(quantity->isEnabled());
    const QString before = quantity->text();
    ASSERT_EQ(before, u"40"_s);
    // The value is clicked as the user clicks it, and the keys go where the focus went.
    _host->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(_host.get()));
    QTest::mouseClick(quantity, Qt::LeftButton, {}, quantity->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return quantity->hasFocus(); }, 1000))
        << "clicking the quantity did not let it take typing";
    quantity->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), u"45"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return firstLineCounts(45); }, 2000))
        << "the typed quantity did not reach the shipment";

    // Held down, the header shows the quantity editor; its + adds one.
    header = palletHeader();
    ASSERT_NE(header, nullptr);
    QTest::mousePress(header, Qt::LeftButton, {}, QPoint(20, 20));
    QWidget *soft = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QWidget *block = palletBlock();
            soft = block ? block->findChild<QWidget *>(u"quantitySoftEditorRow"_s) : nullptr;
            return soft && soft->isVisible();
        },
        3000));
    QTest::mouseRelease(header, Qt::LeftButton, {}, QPoint(20, 20));
    const auto buttons = soft->findChildren<QToolButton *>();
    ASSERT_EQ(buttons.size(), 2);
    QTest::mouseClick(buttons.constLast(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return firstLineCounts(46); }, 2000))
        << "the + button did not reach the shipment";

    QorActionButton *save = waitForButton(u"shipment.action_button_save"_s);
    ASSERT_NE(save, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return save->isActive(); }, 2000));
    ASSERT_NO_FATAL_FAILURE(saveAndWait(save));
    const Transaction after = stored(id);
    ASSERT_EQ(after.content().size(), 2);
    EXPECT_EQ(after.content().constFirst().getQuantity({.excludeInternal = false}), 46);
    EXPECT_EQ(after.content().constFirst().item().id(), u"itm-pallet-rotterdam"_s);
}

} // namespace
