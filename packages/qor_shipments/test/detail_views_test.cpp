// The shipment's detail views over a detail model on a client that answers from memory: the
// button rules (labels, icons, colours), what a press does, and the busy and failed states.
#include <qor_shipments/action_buttons_column.h>
#include <qor_shipments/shipment_detail_column.h>
#include <qor_shipments/shipment_detail_model.h>
#include <qor_shipments/transaction_detail.h>

#include <qor_buttons/action_button.h>
#include <qor_buttons/action_buttons_column.h>
#include <qor_buttons/cancel_button.h>
#include <qor_buttons/save_button.h>
#include <qor_carbon_copies/carbon_copies_model.h>
#include <qor_editors/notifier.h>
#include <qor_editors_test/marking_language_model.h>
#include <qor_elements/qor_spinner_overlay.h>
#include <qor_entities/json.h>
#include <qor_interfaces/app_data_model_interface.h>
#include <qor_interfaces_test/stub_models.h>
#include <qor_modals/set_template_name_dialog.h>
#include <qor_shared_preferences/qor_shared_preferences.h>
#include <qor_test_support/await.h>
#include <qor_test_support/printers.h>
#include <qor_themes/app_theme.h>
#include <qor_transaction_client_test/fake_transaction_client.h>
#include <view_framework/scope.h>

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace qor_shipments;
using A = TransactionActions;
using S = TransactionStatuses;

namespace {

// One row of the label rules: the three inputs of actionLabelKey and the translation key expected
// for them. The name becomes part of the test's name, so it must be unique and hold only letters,
// digits or underscores.
struct LabelCase
{
    const char *name;
    A action;
    bool isNew;
    S status;
    const char *key;
};

class ActionLabelKey : public ::testing::TestWithParam<LabelCase>
{
};

// The rules overlap, so their order counts: a new shipment is looked at before its status. Save on
// a new draft gives save_new, though the drafted status alone would give save_draft.
TEST_P(ActionLabelKey, TakesTheFirstSuffixThatApplies)
{
    const LabelCase &c = GetParam();
    EXPECT_EQ(actionLabelKey(c.action, c.isNew, c.status), QString::fromUtf8(c.key));
}

// Suffixes belong to certain actions. Delete has no "new" form and takes delete_draft for a new
// draft as well as a stored one, while draft on a stored draft and createTemplate in transit keep
// the plain key.
INSTANTIATE_TEST_SUITE_P(Rules, ActionLabelKey,
    ::testing::Values(
        LabelCase {"saveNew", A::save, true, S::drafted, "shipment.action_button_save_new"},
        LabelCase {"draftNew", A::draft, true, S::created, "shipment.action_button_draft_new"},
        LabelCase {
            "deleteNew", A::delete_, true, S::drafted, "shipment.action_button_delete_draft"},
        LabelCase {"saveDrafted", A::save, false, S::drafted, "shipment.action_button_save_draft"},
        LabelCase {
            "deleteDrafted", A::delete_, false, S::drafted, "shipment.action_button_delete_draft"},
        LabelCase {"saveCreated", A::save, false, S::created, "shipment.action_button_save"},
        LabelCase {
            "saveInTransit", A::save, false, S::inTransit, "shipment.action_button_save_dispute"},
        LabelCase {"correctDisputed", A::correct, false, S::disputed,
            "shipment.action_button_correct_dispute"},
        LabelCase {
            "correctCreated", A::correct, false, S::created, "shipment.action_button_correct"},
        LabelCase {"draftDrafted", A::draft, false, S::drafted, "shipment.action_button_draft"},
        LabelCase {"deleteCreated", A::delete_, false, S::created, "shipment.action_button_delete"},
        LabelCase {"createTemplate", A::createTemplate, false, S::inTransit,
            "shipment.action_button_createTemplate"}),
    [](const auto &info) { return std::string(info.param.name); });

// One row of the icon rules. Permission is an input here, unlike for the labels, because a refused
// action shows a different icon but is still called the same.
struct IconCase
{
    const char *name;
    A action;
    bool allowed;
    bool isNew;
    S status;
    const char *icon;
};

class ActionIcon : public ::testing::TestWithParam<IconCase>
{
};

TEST_P(ActionIcon, FollowsActionStatusAndPermission)
{
    const IconCase &c = GetParam();
    EXPECT_EQ(actionIconName(c.action, c.allowed, c.isNew, c.status), QString::fromUtf8(c.icon));
}

// A refused action gets do_not_disturb whatever else holds: save on a new draft would otherwise be
// "send". For an allowed save, new again wins over the status, so a new shipment with status
// created gives "send" and a stored one gives "save".
INSTANTIATE_TEST_SUITE_P(Table, ActionIcon,
    ::testing::Values(IconCase {"disallowed", A::save, false, true, S::drafted, "do_not_disturb"},
        IconCase {"saveNew", A::save, true, true, S::created, "send"},
        IconCase {"saveDrafted", A::save, true, false, S::drafted, "send"},
        IconCase {"saveCreated", A::save, true, false, S::created, "save"},
        IconCase {"saveInTransit", A::save, true, false, S::inTransit, "warning_amber"},
        IconCase {"delete", A::delete_, true, false, S::drafted, "delete_outline"},
        IconCase {"transit", A::transit, true, false, S::created, "local_shipping"},
        IconCase {"complete", A::complete, true, false, S::inTransit, "check_box"},
        IconCase {"accept", A::accept, true, false, S::created, "check"},
        IconCase {"decline", A::decline, true, false, S::created, "cancel_schedule_send"},
        IconCase {"draft", A::draft, true, true, S::drafted, "save"},
        IconCase {"back", A::back, true, false, S::completed, "arrow_back"}),
    [](const auto &info) { return std::string(info.param.name); });

// Gives each colour role its own red value, so that a rule which picks the wrong role fails the
// comparison. With two equal roles, a mix-up between them would go unnoticed.
ColorScheme distinctScheme()
{
    ColorScheme scheme;
    scheme.primary = QColor(0x10, 0, 0);
    scheme.onPrimary = QColor(0x20, 0, 0);
    scheme.error = QColor(0x30, 0, 0);
    scheme.onError = QColor(0x40, 0, 0);
    scheme.surfaceTint = QColor(0x50, 0, 0);
    return scheme;
}

TEST(ActionColorsTest, FollowTheTable)
{
    const ColorScheme s = distinctScheme();
    // Complete and approve use this fixed green, which is not taken from the scheme. The leading
    // FF is the alpha, so the colour is opaque.
    const QColor green = QColor::fromRgba(0xFF4CAF50);
    struct Row
    {
        A action;
        S status;
        QColor background, text, border;
    };
    // The status matters for correct: on a disputed shipment it is filled with primary and has an
    // onPrimary border, on a created one background and text change places and the border is
    // primary.
    const Row rows[] = {
        {A::delete_, S::drafted, s.error, s.onError, s.error},
        {A::createReturn, S::completed, s.primary, s.onPrimary, s.primary},
        {A::correct, S::disputed, s.primary, s.onPrimary, s.onPrimary},
        {A::correct, S::created, s.onPrimary, s.primary, s.primary},
        {A::cancel, S::created, s.surfaceTint, s.primary, s.primary},
        {A::save, S::created, s.primary, s.onPrimary, s.primary},
        {A::complete, S::inTransit, green, s.onPrimary, green},
        {A::approve, S::disputed, green, s.onPrimary, green},
        {A::decline, S::created, s.surfaceTint, s.error, s.error},
        {A::createTemplate, S::created, s.surfaceTint, s.primary, s.primary},
        {A::back, S::completed, s.surfaceTint, s.primary, s.primary},
    };
    for (const Row &row : rows) {
        const ActionColors colors = actionColors(row.action, row.status, s);
        // The rows share the same three checks, so the trace tells which action and status a
        // failure belongs to.
        SCOPED_TRACE(enumName(row.action).toStdString() + " " + enumName(row.status).toStdString());
        EXPECT_EQ(colors.background, row.background);
        EXPECT_EQ(colors.text, row.text);
        EXPECT_EQ(colors.border, row.border);
    }
    // A scheme without a surface tint uses its primary colour instead.
    ColorScheme untinted = s;
    // A default-constructed QColor is invalid, which stands for "no tint set". Cancel normally has
    // the tint as its background, so it shows the fallback.
    untinted.surfaceTint = QColor();
    EXPECT_EQ(actionColors(A::cancel, S::created, untinted).background, s.primary);
}

// A stored shipment, not a new one, that may go to transit, be completed and be corrected. These
// three permissions decide which buttons the tests below find; delete is left out, so no delete
// button is expected.
Transaction createdShipment()
{
    return Transaction::fromJson(Json::parse(R"({
        "_id": "T1", "updatedAt": "2024-05-06T13:45:12Z", "type": "INBOUND", "status": "NEW",
        "name": "Run", "date": "05-03-2024", "note": "Fragile",
        "sender": {"company": {"_id": "C1", "name": "Acme"}, "location": {"_id": "L1"}},
        "receiver": {"company": {"_id": "C2", "name": "Bolt"}, "location": {"_id": "L2"}},
        "content": [{"_id": "line1", "coreItem": "c1", "quantity": 2}],
        "_me": {"can": {"toTransit": true, "complete": true, "correct": true}}
    })"),
        ApiResources::shipment);
}

// A host page as the comparison page publishes it, with the detail over a shipment that the
// client answers from memory.
class DetailViews : public ::testing::Test
{
protected:
    // Builds from the inside out: storage folder, client, loaded model, published scope and last
    // the detail. A failed ASSERT here makes GoogleTest skip the test body, so the tests can rely
    // on a button being there.
    void SetUp() override
    {
        ASSERT_TRUE(_folder.isValid());
        // Set before the model and the views exist, so that preferences written during a test end
        // up in the temporary folder and not in the user's own.
        QorSharedPreferences::setStorageDirectory(_folder.path());
        client = std::make_shared<FakeTransactionClient>();
        model = std::make_unique<ShipmentDetailModel>(
            u"L9"_s, [](const Transaction &) {}, [](const Template &) {}, [](const Template &) {},
            client);
        testing_support::await(model->initModel(Template::placeholder(), createdShipment()));
        // Forgets whatever loading asked of the client. The tests compare the whole list of calls,
        // so an earlier one would break them.
        client->clearCalls();
        root = std::make_unique<QWidget>();
        root->resize(1200, 900);
        Scope *scope = Scope::of(root.get());
        // The same model is published under its own type and under its base type, so that it can
        // be looked up as either.
        scope->publish<ShipmentDetailModel>(model.get());
        scope->publish<qor_transactions::TransactionDetailModel>(model.get());
        scope->publish<LanguageModel>(&language);
        scope->publish<AppDataModelInterface>(&appData);
        auto *layout = new QVBoxLayout(root.get());
        // Owned by root through Qt's parent link, so the fixture keeps only a plain pointer and
        // must not delete it.
        detail = new QorTransactionDetail(root.get());
        layout->addWidget(detail);
        root->show();
        // The buttons may appear only after the event loop has run, hence a wait of up to two
        // seconds and not a direct check.
        ASSERT_TRUE(QTest::qWaitFor([&] { return buttons()->buttonCount() > 0; }, 2000));
    }

    [[nodiscard]] QorActionButtonsColumn *buttons() const
    {
        return detail->actionButtons()->buttons();
    }

    // Toggles only a collapsed column, since toggling an expanded one would close it. The ASSERT
    // leaves just this helper; the calling test goes on after a failure.
    void expand()
    {
        if (!buttons()->isExpanded())
            buttons()->toggle();
        ASSERT_TRUE(buttons()->isExpanded());
    }

    // Finds a button among those now shown, so any action but the main one needs expand() first.
    // It returns null if there is no match.
    [[nodiscard]] QorActionButton *button(A action) const
    {
        // The marking language model puts "^" before a key, so transit is sought as
        // "^shipment.action_button_transit". The key is the one for a stored, created shipment;
        // once the status changes, a label may carry another suffix and not be found.
        const QString label = u"^"_s + actionLabelKey(action, false, S::created);
        for (int i = 0; i < buttons()->buttonCount(); ++i) {
            if (buttons()->button(i)->label() == label)
                return buttons()->button(i);
        }
        return nullptr;
    }

    QTemporaryDir _folder;
    qor_editors::MarkingLanguageModel language;
    interfaces_test::StubAppData appData;
    std::shared_ptr<FakeTransactionClient> client;
    std::unique_ptr<ShipmentDetailModel> model;
    // Declared after the model, the client and the published objects, and therefore destroyed
    // before them. The views never outlive what they were given; moving this member up would break
    // that.
    std::unique_ptr<QWidget> root;
    QorTransactionDetail *detail = nullptr;
};

TEST_F(DetailViews, ShowsTheMainActionAloneAndEveryAllowedOneExpanded)
{
    ASSERT_EQ(buttons()->buttonCount(), 1);
    EXPECT_EQ(buttons()->button(0)->label(), u"^shipment.action_button_transit"_s);
    EXPECT_EQ(buttons()->button(0)->iconName(), u"local_shipping"_s);
    expand();
    QStringList labels;
    for (int i = 0; i < buttons()->buttonCount(); ++i)
        labels << buttons()->button(i)->label();
    // The main action stays in the expanded list and comes last, at the bottom of the column.
    // createTemplate appears although the shipment's record names no permission for it.
    EXPECT_EQ(labels,
        QStringList({u"^shipment.action_button_correct"_s, u"^shipment.action_button_complete"_s,
            u"^shipment.action_button_createTemplate"_s, u"^shipment.action_button_transit"_s}));
}

TEST_F(DetailViews, CreateTemplateOpensTheNameDialogAndCancellingCallsNothing)
{
    expand();
    QorActionButton *createTemplate = button(A::createTemplate);
    ASSERT_NE(createTemplate, nullptr);
    createTemplate->click();
    ASSERT_NE(detail->actionButtons()->templateDialog(), nullptr);
    SetTemplateNameDialog *dialog = detail->actionButtons()->templateDialog();
    EXPECT_TRUE(dialog->isModal());
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
    EXPECT_TRUE(dialog->nameBox()->text().isEmpty());
    // A name is typed before cancelling, to show that it is dropped and not sent.
    dialog->nameBox()->setText(u"Weekly"_s);
    dialog->cancelButton()->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !detail->actionButtons()->templateDialog(); }, 2000));
    // A call that must not come cannot be waited for, so this leaves a late one 50 ms to show up
    // before the list is checked.
    QTest::qWait(50);
    EXPECT_TRUE(client->calls().isEmpty());
    EXPECT_FALSE(model->isEditing());
}

// The template is created through the dialog and reaches the client as createTemplate. Executing
// the same action on the model directly sends nothing.
TEST_F(DetailViews, SavingTheDialogCreatesTheTemplateUnderTheName)
{
    expand();
    button(A::createTemplate)->click();
    SetTemplateNameDialog *dialog = detail->actionButtons()->templateDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->nameBox()->setText(u"Weekly"_s);
    dialog->saveButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !client->calls().isEmpty(); }, 2000));
    EXPECT_EQ(client->operations(), QStringList({u"createTemplate"_s}));
    EXPECT_EQ(client->calls().first().shipmentTemplate.name(), u"Weekly"_s);
}

TEST_F(DetailViews, TheMainActionKeepsTheColumnExpandedAnotherCollapsesIt)
{
    expand();
    button(A::transit)->click();
    EXPECT_TRUE(buttons()->isExpanded());
    ASSERT_TRUE(QTest::qWaitFor([&] { return client->operations().contains(u"transit"_s); }, 2000));

    // Both waits are needed: the call must have ended, and the column must have buttons again,
    // before the new state's buttons can be read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model->callInProgress(); }, 2000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return buttons()->buttonCount() > 0; }, 2000));
    expand();
    // In transit the main action is complete; pressing correct edits and collapses.
    QorActionButton *correct = nullptr;
    // Searches by part of the label because button() builds its label for a created shipment, and
    // this one has moved on.
    for (int i = 0; i < buttons()->buttonCount(); ++i) {
        if (buttons()->button(i)->label().contains(u"correct"_s))
            correct = buttons()->button(i);
    }
    ASSERT_NE(correct, nullptr);
    correct->click();
    // The collapse is checked at once, whereas editing starts through the model and may take a
    // turn of the event loop.
    EXPECT_FALSE(buttons()->isExpanded());
    EXPECT_TRUE(QTest::qWaitFor([&] { return model->isEditing(); }, 2000));
}

TEST_F(DetailViews, BusyShowsTheSpinnerOverTheContent)
{
    // Holds the answer back for 400 ms, long enough to catch the spinner. An immediate answer
    // could remove it before the first look.
    client->delay(u"transit"_s, 400);
    EXPECT_EQ(detail->spinner(), nullptr);
    button(A::transit)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return detail->spinner() != nullptr; }, 2000));
    EXPECT_TRUE(detail->spinner()->isVisible());
    // The spinner is a child of the content and lies over it, so the content has to stay visible
    // while busy. After an error it is hidden instead.
    EXPECT_EQ(detail->spinner()->parentWidget(), detail->content());
    EXPECT_TRUE(detail->content()->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return detail->spinner() == nullptr; }, 3000));
    EXPECT_FALSE(model->hasError());
}

TEST_F(DetailViews, AFailedCallLeavesOnlyTheErrorText)
{
    client->failOn(u"transit"_s, std::make_exception_ptr(std::runtime_error("offline")));
    button(A::transit)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->hasError(); }, 2000));
    // The model reports the error first; this gives the view a moment to follow before its widgets
    // are checked.
    QTest::qWait(20);
    EXPECT_TRUE(detail->errorLabel()->isVisible());
    // The label shows a fixed text. The exception's own "offline" does not reach the user.
    EXPECT_EQ(detail->errorLabel()->text(), u"oops something went wrong"_s);
    EXPECT_FALSE(detail->content()->isVisible());
    EXPECT_EQ(detail->spinner(), nullptr);
}

TEST_F(DetailViews, ColumnsWireTheEditorAndCarbonCopiesToTheShipment)
{
    QorShipmentDetailColumn *left = detail->leftColumn();
    ASSERT_NE(left->editorModel(), nullptr);
    EXPECT_EQ(left->editorModel()->mainBlocks(), left->elements());
    EXPECT_EQ(left->editorModel()->textFields(), ShipmentDetailModel::shipmentOptionalFields());
    EXPECT_EQ(left->editorModel()->getCurrentFieldValue(
                  EditorElements::additionalFields, EditFields::note),
        u"Fragile"_s);
    // Without a published lookup the carbon copies offer the items of the content lines.
    const QList<Item> items = left->carbonCopiesModel()->availableItems();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.first().id(), model->transaction().content().first().item().id());
    // The right column has a model of its own.
    EXPECT_NE(detail->rightColumn()->editorModel(), left->editorModel());
}

} // namespace
