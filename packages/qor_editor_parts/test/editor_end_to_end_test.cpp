// The shipment editor end to end against the local stand-in of the service: a demo shipment
// opened in the detail views and corrected, one line's quantity typed in the content element,
// unique ids typed into the scanner screen and read from a camera frame saved onto the line, and
// a signature uploaded through the attachment element; the shipment's editor values carry each
// change.
#include <qor_editor_parts/detail_attachments.h>
#include <qor_editor_parts/detail_content_builder.h>

#include <barcode_scanner/barcode_scanner.h>
#include <barcode_scanner_test/rendered_code.h>
#include <local_service_test/signed_in_service_test.h>
#include <qor_attachments/attachment_buttons.h>
#include <qor_attachments/attachments_model.h>
#include <qor_auth_client/authentication.h>
#include <qor_barcode_scanners/row_with_action_buttons.h>
#include <qor_barcode_scanners/scanner_model.h>
#include <qor_barcode_scanners/single_item_uids_scanner.h>
#include <qor_barcode_scanners/unique_ids_input.h>
#include <qor_buttons/action_button.h>
#include <qor_buttons/action_buttons_column.h>
#include <qor_editors/notifier.h>
#include <qor_editors_test/marking_language_model.h>
#include <qor_inputs/text_editing_controller.h>
#include <qor_interfaces/app_data_model_interface.h>
#include <qor_interfaces/app_settings_model_interface.h>
#include <qor_interfaces_test/stub_models.h>
#include <qor_item_contents/detail_model.h>
#include <qor_item_contents/item_contents_controller.h>
#include <qor_shared_preferences/qor_shared_preferences.h>
#include <qor_shipments/action_buttons_column.h>
#include <qor_shipments/item_contents_lookup.h>
#include <qor_shipments/shipment_detail_column.h>
#include <qor_shipments/shipment_detail_model.h>
#include <qor_shipments/transaction_detail.h>
#include <qor_test_support/await.h>
#include <qor_transaction_client/transactions.h>
#include <view_framework/scope.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using interfaces_test::StubAppData;
using interfaces_test::StubSettings;
using qor_editor_parts::DetailAttachments;
using qor_item_contents::QorItemContentsController;
using qor_shipments::publishItemContents;
using qor_shipments::QorTransactionDetail;
using qor_shipments::ShipmentDetailModel;
using testing_support::await;

namespace {

const QString rotterdam = u"loc-harbor-rotterdam"_s;

// The field value is a variant, so get_if gives null when it holds something other than a list of
// lines. That case comes back as an empty list, which callers cannot tell from a shipment without
// lines.
QList<ItemContents> contentOf(const ShipmentDetailModel &model)
{
    const auto value = model.getFieldValue(EditorElements::content, EditFields::itemContents);
    const auto *lines = std::get_if<QList<ItemContents>>(&value);
    return lines ? *lines : QList<ItemContents>();
}

// Reads the attachments with the same fallback as contentOf: a value of another type counts as no
// attachments.
QList<Attachment> attachmentsOf(const ShipmentDetailModel &model)
{
    const auto value = model.getFieldValue(EditorElements::attachments, EditFields::attachments);
    const auto *list = std::get_if<QList<Attachment>>(&value);
    return list ? *list : QList<Attachment>();
}

// Signs in against the local service, loads one shipment and shows its detail view over real
// models. The tests drive the widgets and then read the shipment model, so a change counts only
// once it has travelled all the way back.
class EditorEndToEnd : public SignedInServiceTest
{
protected:
    void SetUp() override
    {
        SignedInServiceTest::SetUp();
        // The token and the user profile are in place before the shipment model is built; the
        // signature's owner is later compared with this profile.
        QorSharedPreferences().saveAuthToken(_token);
        await(_auth.appInit());
        await(_auth.getUserProfile());
        // The three callbacks do nothing, as the test looks at the model's values and not at what
        // these would report.
        _model = std::make_unique<ShipmentDetailModel>(
            rotterdam, [](const Transaction &) {}, [](const Template &) {}, [](const Template &) {},
            _token);
        TransactionClient reader(_token);
        reader.setLocationId(rotterdam);
        // The inner await finishes first: the shipment is fetched, and only then is the model
        // initialised with it.
        await(_model->initModel(Template::placeholder(), await(reader.fetch(u"shp-1001"_s))));
        // The controller's callbacks capture this plain pointer and own nothing, so the controller
        // has to be gone before the model is. TearDown keeps to that order.
        ShipmentDetailModel *model = _model.get();
        _contents = std::make_unique<QorItemContentsController>(
            [model](bool isPrevious) {
                // No earlier content is offered, so the controller has nothing to compare the
                // current lines with.
                if (isPrevious)
                    return QList<ItemContents>();
                return contentOf(*model);
            },
            [model] {
                // One item per line in line order; two lines with the same item would give it
                // twice.
                QList<Item> items;
                for (const ItemContents &line : contentOf(*model))
                    items.append(line.item());
                return items;
            },
            [model](const QList<ItemContents> &lines) {
                // Writes to the same field contentOf reads, so a stored change shows in the next
                // read without a copy kept in the fixture.
                model->setFieldValue(EditorElements::content, EditFields::itemContents, lines);
            });

        _host = std::make_unique<QWidget>();
        _host->resize(1400, 950);
        // Everything is published before the detail view is built, so lookups made in constructors
        // already succeed. The shipment model is published under two types because a lookup asks
        // for one particular type.
        Scope *scope = Scope::of(_host.get());
        scope->publish<ShipmentDetailModel>(_model.get());
        scope->publish<qor_transactions::TransactionDetailModel>(_model.get());
        scope->publish<AppDataModelInterface>(&_appData);
        scope->publish<AppSettingsModelInterface>(&_settings);
        scope->publish<LanguageModel>(&_language);
        scope->publish<AuthModel>(&_auth);
        publishItemContents(_host.get(), _contents.get());
        auto *layout = new QVBoxLayout(_host.get());
        _detail = new QorTransactionDetail(_host.get());
        layout->addWidget(_detail);
        _host->show();
    }
    void TearDown() override
    {
        // The widgets go first, since they use the published models. The controller follows,
        // disposed before it is destroyed, and then the model its callbacks point to.
        _host.reset();
        _contents->dispose();
        _contents.reset();
        _model.reset();
        SignedInServiceTest::TearDown();
    }

    // Polls for up to three seconds for the action button with this translation key and returns
    // null when it does not appear.
    QorActionButton *waitForButton(const QString &labelKey)
    {
        QorActionButtonsColumn *buttons = _detail->actionButtons()->buttons();
        QorActionButton *found = nullptr;
        // The marking language model puts a caret before capitalised translations, so the key
        // shipment.action_button_correct is looked for as ^shipment.action_button_correct.
        const QString label = u"^"_s + labelKey;
        const bool shown = QTest::qWaitFor(
            [&] {
                // toggle would also close an open column, so it is called only while the column is
                // collapsed; otherwise repeated polls would open and shut it in turn.
                if (buttons->buttonCount() > 0 && !buttons->isExpanded())
                    buttons->toggle();
                for (int i = 0; i < buttons->buttonCount(); ++i) {
                    if (buttons->button(i)->label() == label)
                        found = buttons->button(i);
                }
                return found != nullptr;
            },
            3000);
        return shown ? found : nullptr;
    }

    // Searches again on every poll because the detail view may remake its elements meanwhile. A
    // view that exists but is still hidden after three seconds is returned as null.
    template<typename View>
    View *waitForView()
    {
        View *view = nullptr;
        const bool shown = QTest::qWaitFor(
            [&] {
                view = _detail->findChild<View *>();
                return view && view->isVisible();
            },
            3000);
        return shown ? view : nullptr;
    }

    // Members are destroyed in reverse order, so the host, declared after the models, still goes
    // before them if TearDown has not reset it.
    AuthModel _auth;
    std::unique_ptr<ShipmentDetailModel> _model;
    std::unique_ptr<QorItemContentsController> _contents;
    StubAppData _appData;
    StubSettings _settings;
    qor_editors::MarkingLanguageModel _language;
    std::unique_ptr<QWidget> _host;
    // Owned by _host through the widget tree, so it dangles once TearDown has reset the host.
    QorTransactionDetail *_detail = nullptr;
};

// The steps build on one another: the correction opens the fields, the quantity edit changes the
// line, and the scanner then works on that changed line.
TEST_F(EditorEndToEnd, ContentsScannerAndSignature)
{
    QorActionButton *correct = waitForButton(u"shipment.action_button_correct"_s);
    ASSERT_NE(correct, nullptr);
    correct->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return _model->isEditing(); }, 2000));
    // The content field is among the ones a correction edits.
    if (!_model->isEditingField(EditorElements::content, EditFields::itemContents))
        _model->toggleField(EditorElements::content, EditFields::itemContents);
    // The content element passes the editor's flag to the controller in its refresh, so this wait
    // also shows that the element was built and saw the new edit mode.
    ASSERT_TRUE(QTest::qWaitFor([&] { return _contents->canEdit(); }, 2000));

    auto *content = waitForView<qor_editor_parts::DetailContentBuilder>();
    ASSERT_NE(content, nullptr);
    const QList<ItemContents> before = contentOf(*_model);
    ASSERT_FALSE(before.isEmpty());
    const ItemContents first = before.at(0);

    // A quantity typed into the line's quantity field goes back to the shipment. The line's
    // row opens as a tap on its header opens it.
    auto *lines = _contents->getDetailModel(first.item().coreItem().id());
    // The same excludeInternal setting is used here and in the later check, so both quantities are
    // counted alike.
    const qint64 shown = first.getQuantity({.excludeInternal = false});
    // Must differ from the present quantity, or the wait below would succeed without any edit: a
    // line showing 3 gets 5.
    const qint64 quantity = shown + 2;
    lines->toggleDetails(first.item().coreItem().id());
    QLineEdit *quantityEdit = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The field is recognised by its state: visible, writable and holding the line's
            // present number. If several match, the last one is taken.
            for (QLineEdit *edit : content->findChildren<QLineEdit *>()) {
                if (edit->isVisible() && !edit->isReadOnly()
                    && edit->text() == QString::number(shown))
                    quantityEdit = edit;
            }
            return quantityEdit != nullptr;
        },
        2000));
    quantityEdit->setFocus();
    // With the old text selected, typing replaces it; otherwise the new digits would join the old
    // ones, as 3 and 5 giving 35.
    quantityEdit->selectAll();
    QTest::keyClicks(quantityEdit, QString::number(quantity));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The list is read afresh on every poll, and the empty check comes first because at(0)
            // needs a line to exist.
            const QList<ItemContents> now = contentOf(*_model);
            return !now.isEmpty() && now.at(0).getQuantity({.excludeInternal = false}) == quantity;
        },
        2000));

    // A unique id typed into the scanner screen, and one read from a camera frame holding its QR
    // code, saved onto the line.
    const ItemContents edited = contentOf(*_model).at(0);
    // The line was read again after the quantity edit, so the callback passes on the new quantity
    // and not the one in `first`. The callback refers to locals declared before the scanner, which
    // therefore outlive it.
    qor_barcode_scanners::QorSingleItemUidsScanner scanner(
        [&](const QList<ItemUid> &uids) { lines->updateUidList(edited, uids); }, edited);
    scanner.resize(600, 800);
    scanner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&scanner));
    QLineEdit *input = scanner.inputField()->lineEdit();
    QTest::keyClicks(input, u"UID-E2E-0001"_s);
    scanner.inputField()->submitButton()->click();
    const auto holds = [&](const QList<ItemUid> &uids, const QString &code) {
        return std::any_of(
            uids.begin(), uids.end(), [&](const ItemUid &uid) { return uid.code() == code; });
    };
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return holds(scanner.model()->uidList(), u"UID-E2E-0001"_s); }, 2000));

    const QImage frame = barcode_scanner_test::renderCode(
        ZXing::BarcodeFormat::QRCode, u"UID-E2E-QR-0002"_s, {240, 240});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The same frame is handed over on every poll until its code is listed, so a result
            // that arrives after the call is picked up by a later poll.
            scanner.scanner()->handleFrame(frame);
            return holds(scanner.model()->uidList(), u"UID-E2E-QR-0002"_s);
        },
        5000));

    // Saving hands the collected ids to the callback given to the scanner, which puts them on the
    // line through the detail model.
    scanner.actionRow()->button()->click();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Both ids are required, so a save that kept only the typed or only the scanned one
            // would fail here.
            const QList<ItemUid> uids = contentOf(*_model).at(0).uids();
            return holds(uids, u"UID-E2E-0001"_s) && holds(uids, u"UID-E2E-QR-0002"_s);
        },
        2000));

    // A signature as the pad writes it, picked and uploaded through the attachment element.
    // The added attachment gives the shipment a new action key, which remakes the element.
    QPointer<DetailAttachments> attachments = waitForView<DetailAttachments>();
    ASSERT_NE(attachments, nullptr);
    const QString signature = _folder.filePath(u"signature.png"_s);
    QImage pad(320, 120, QImage::Format_RGB32);
    pad.fill(Qt::white);
    QPainter pen(&pad);
    pen.drawLine(20, 90, 300, 30);
    // The painter has to finish before the image is saved, as it must not still be drawing on it.
    pen.end();
    ASSERT_TRUE(pad.save(signature));
    // Takes the place of the picture dialog. The path is captured by value, so the picker does not
    // depend on this local.
    attachments->buttons()->setPicturePicker([signature](QWidget *) { return signature; });
    attachments->buttons()->galleryButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !attachmentsOf(*_model).isEmpty(); }, 5000));
    const QList<Attachment> listed = attachmentsOf(*_model);
    // Stops here on a wrong count, which guards the at(0) reads below and catches an upload stored
    // twice.
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed.at(0).name(), u"signature.png"_s);
    EXPECT_EQ(listed.at(0).ownerId(), _auth.userProfile().id());
    // The QPointer turns null when the old element is deleted, so the view is looked up again
    // before it is used.
    attachments = waitForView<DetailAttachments>();
    ASSERT_NE(attachments, nullptr);
    EXPECT_FALSE(attachments->notAttachedLabel()->isVisible());

    // Pictures are written only when the variable names a folder; a normal run ends with the
    // checks above.
    const QString shots = qEnvironmentVariable("ORVANE_SHOTS");
    if (!shots.isEmpty()) {
        _detail->leftColumn()->editorModel()->focusOnElement(EditorElements::content);
        _detail->rightColumn()->editorModel()->focusOnElement(EditorElements::attachments);
        QTest::qWait(600);
        _host->grab().save(shots + u"/editor_end_to_end.png"_s);
        attachments->grab().save(shots + u"/attachments_element.png"_s);
        scanner.grab().save(shots + u"/scanner_typed.png"_s);
    }
}

} // namespace
