// The content, carbon-copy and attachment elements over a fake editor host: what each hands its
// sub-feature's model, and the faults they must not have (a reload that feeds itself, an upload
// that lands nowhere).
#include <qor_editor_parts/detail_attachments.h>
#include <qor_editor_parts/detail_cc_builder.h>
#include <qor_editor_parts/detail_content_builder.h>
#include <qor_editor_parts/register_views.h>

#include <qor_attachments/attachment_buttons.h>
#include <qor_attachments/attachment_list.h>
#include <qor_attachments/attachments_model.h>
#include <qor_buttons/action_button.h>
#include <qor_carbon_copies/carbon_copies_model.h>
#include <qor_carbon_copies/carbon_copy_list.h>
#include <qor_editors/builder/editor_element.h>
#include <qor_editors/editor_button.h>
#include <qor_editors/editor_card.h>
#include <qor_editors/notifier.h>
#include <qor_editors_test/fake_editor_host.h>
#include <qor_editors_test/marking_language_model.h>
#include <qor_elements/header_field.h>
#include <qor_entities/core_item.h>
#include <qor_entities/item_contents.h>
#include <qor_entities/json.h>
#include <qor_interfaces/app_data_model_interface.h>
#include <qor_interfaces_test/stub_models.h>
#include <qor_item_contents/item_contents_controller.h>
#include <qor_item_contents/list.h>
#include <qor_shared_preferences/qor_shared_preferences.h>
#include <qor_test_support/await.h>
#include <qor_test_support/sleep.h>
#include <view_framework/scope.h>

#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;
using namespace qor_editor_parts;
using qor_attachments::AttachmentsModel;
using qor_carbon_copies::CarbonCopiesModel;
using qor_editors::EditorButton;
using qor_editors::EditorValue;
using qor_editors::FakeEditorHost;
using qor_editors::QorEditorModel;
using qor_item_contents::QorItemContentsController;

namespace {

// The editor's side of a shipment column: a fake host behind the editor model, the language and
// the application data, all published on one root.
class ElementViews : public ::testing::Test
{
protected:
    // Publishes the models on the root before a test adds its element, so the element finds them
    // as soon as it is placed.
    void SetUp() override
    {
        ASSERT_TRUE(_folder.isValid());
        // This is static state shared by all tests in the process. TearDown changes it back so
        // that it does not keep pointing at a folder deleted with the fixture.
        QorSharedPreferences::setStorageDirectory(_folder.path());
        // Waits for the language first, because the tests compare translated titles and labels.
        testing_support::await(language.isLoaded());
        editor = host.makeModel();
        root = std::make_unique<QWidget>();
        root->resize(1000, 900);
        auto *layout = new QVBoxLayout(root.get());
        layout->setContentsMargins(0, 0, 0, 0);
        Scope *scope = Scope::of(root.get());
        scope->publish<QorEditorModel>(editor.get());
        scope->publish<LanguageModel>(&language);
        scope->publish<AppDataModelInterface>(&appData);
    }
    void TearDown() override
    {
        // Deletes the elements along with the root while the editor model they watch still exists.
        root.reset();
        editor.reset();
        QorSharedPreferences::setStorageDirectory({});
    }

    // The element is made without a parent, so its constructor finds no models. Adding it to the
    // layout gives it to the root, and only then can it look them up; DetailContentBuilder, for
    // one, refreshes again when placed.
    template<typename View>
    View *show(View *view)
    {
        root->layout()->addWidget(view);
        root->show();
        // An EXPECT and not an ASSERT, because ASSERT returns without a value and cannot be used
        // in a function that returns one.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(root.get()));
        return view;
    }

    // Switches a field's edit state in the fake host and tells the editor's listeners. The host
    // goes by field here, so the state is not tied to one element.
    void setEditing(EditFields field, bool editing)
    {
        if (editing)
            host.editingFields.insert(field);
        else
            host.editingFields.erase(field);
        // Changing the host's set signals nothing by itself; without this call the elements would
        // keep their old state.
        editor->notifyListeners();
    }

    QTemporaryDir _folder;
    FakeEditorHost host;
    qor_editors::MarkingLanguageModel language;
    interfaces_test::StubAppData appData;
    std::unique_ptr<QorEditorModel> editor;
    std::unique_ptr<QWidget> root;
};

// Adds a carbon-copies model whose load and save callbacks work on `list`, so a test can read
// there what the element stored. Change signals are counted from before the model is published.
class CarbonCopyElement : public ElementViews
{
protected:
    void SetUp() override
    {
        ElementViews::SetUp();
        carbonCopies = std::make_unique<CarbonCopiesModel>([this] { return list; },
            [] { return QList<Item>(); },
            [this](const QList<TransactionCC> &saved) { list = saved; }, [] {});
        connect();
        Scope::of(root.get())->publish<CarbonCopiesModel>(carbonCopies.get());
    }
    void TearDown() override
    {
        // The base tears the views down first, since they may still use the carbon-copies model
        // released after them.
        ElementViews::TearDown();
        carbonCopies.reset();
    }
    void connect()
    {
        QObject::connect(carbonCopies.get(), &ChangeNotifier::changed, carbonCopies.get(),
            [this] { ++notifications; });
    }

    QList<TransactionCC> list;
    std::unique_ptr<CarbonCopiesModel> carbonCopies;
    // Number of change signals since the start or since a test last reset it; used to count
    // reloads.
    int notifications = 0;
};

TEST_F(CarbonCopyElement, HeaderListAndAddButton)
{
    // The add button is bound to the itemContents field, as checked below, so that is the field
    // put into editing.
    setEditing(EditFields::itemContents, true);
    auto *view = show(new DetailCCBuilder(1));
    ASSERT_NE(view->card(), nullptr);
    EXPECT_EQ(view->card()->title(), u"^carbon_copies.header_title"_s);
    ASSERT_NE(view->list(), nullptr);
    EXPECT_TRUE(view->card()->rows().contains(view->list()));

    EditorButton *add = view->addButton();
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->element(), EditorElements::cc);
    EXPECT_EQ(add->field(), EditFields::itemContents);
    EXPECT_TRUE(add->button()->isShown());
    // The click goes through the model's save callback, so the new entry appears in `list`, with a
    // company that has no id yet.
    add->button()->click();
    ASSERT_EQ(list.size(), 1);
    EXPECT_TRUE(list.at(0).company().id().isEmpty());
}

// Two elements share one root: with one column the button grows past the fixed width, with two it
// keeps exactly that width.
TEST_F(CarbonCopyElement, ButtonWidthFollowsTheColumnCount)
{
    setEditing(EditFields::itemContents, true);
    auto *single = show(new DetailCCBuilder(1));
    auto *pair = show(new DetailCCBuilder(2));
    // Widths mean something only after the layout has run, so the comparison waits for a real one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return pair->addButton()->button()->width() > 0; }, 1000));
    EXPECT_EQ(pair->addButton()->button()->width(), EditorButton::fixedWidth);
    EXPECT_GT(single->addButton()->button()->width(), EditorButton::fixedWidth);
}

// The carbon copies follow the editor's date field being edited, a frame after each build.
TEST_F(CarbonCopyElement, EditFlagFollowsTheEditorAfterTheFrame)
{
    setEditing(EditFields::date, true);
    // Added while the root is still hidden, so the next check sees the model straight after the
    // build, before the event loop has run.
    root->layout()->addWidget(new DetailCCBuilder(2));
    EXPECT_FALSE(carbonCopies->canEdit()) << "the model may not notify during the build";
    root->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return carbonCopies->canEdit(); }, 1000));

    setEditing(EditFields::date, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !carbonCopies->canEdit(); }, 1000));
}

// A host that refreshes the editor on every carbon-copy change (as a focus request does) must
// not make the element reload the carbon copies again and again.
TEST_F(CarbonCopyElement, ReloadNeverFeedsAnotherReload)
{
    // Closes the loop on purpose: a change in the carbon copies notifies the editor, which
    // refreshes the element, which could reload the carbon copies again.
    QObject::connect(carbonCopies.get(), &ChangeNotifier::changed, editor.get(),
        [this] { editor->notifyListeners(); });
    setEditing(EditFields::date, true);
    show(new DetailCCBuilder(2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return carbonCopies->canEdit(); }, 1000));
    // Gives further reloads time to turn up; read at once, the count would be 1 even if a loop had
    // just begun.
    QTest::qWait(200);
    EXPECT_EQ(notifications, 1);

    // Builds of one turn ask for one reload.
    notifications = 0;
    // Cleared directly and not through setEditing, which would send a notification of its own
    // before the five counted ones.
    host.editingFields.clear();
    // The event loop does not run between these five notifications, so they belong to one turn and
    // must lead to a single change signal.
    for (int i = 0; i < 5; ++i)
        editor->notifyListeners();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !carbonCopies->canEdit(); }, 1000));
    QTest::qWait(200);
    EXPECT_EQ(notifications, 1);
}

// Builds a line whose item id derives from the core item: ci-pallet gives the item i-ci-pallet.
// Names repeat the ids, so a failed comparison is easy to trace.
ItemContents line(const QString &id, const QString &coreItemId, int quantity)
{
    const Item item = Item::createNew(CoreItem::createNew({.id = coreItemId, .name = coreItemId}),
        {.id = u"i-"_s + coreItemId, .name = coreItemId});
    return ItemContents::createNew(item, {.id = id, .quantity = quantity});
}

// Puts a contents controller over `lines`, which serves as the stored shipment content: the
// controller reads from it and its store callback replaces it.
class ContentElement : public ElementViews
{
protected:
    void SetUp() override
    {
        ElementViews::SetUp();
        // The two lines belong to different core items, with quantities 3 and 2.
        lines = {line(u"ln-1"_s, u"ci-pallet"_s, 3), line(u"ln-2"_s, u"ci-crate"_s, 2)};
        // Asked for the previous content, the callback gives an empty list; otherwise it returns
        // the current value of `lines`, so a stored change is seen at the next read.
        controller = std::make_unique<QorItemContentsController>(
            [this](bool isPrevious) { return isPrevious ? QList<ItemContents>() : lines; },
            [] { return QList<Item>(); },
            [this](const QList<ItemContents> &stored) { lines = stored; });
        Scope::of(root.get())->publish<QorItemContentsController>(controller.get());
    }
    void TearDown() override
    {
        // The views are deleted first because the content element and its switch hold pointers to
        // the controller.
        ElementViews::TearDown();
        controller.reset();
    }

    // Makes the element with two columns. The compound form takes other translation keys and is
    // built without a summary switch.
    DetailContentBuilder *showContent(bool compound = false)
    {
        return show(new DetailContentBuilder(2, compound,
            compound ? u"editor_element.compound_items"_s : u"editor_element.transaction_content"_s,
            compound ? u"editor_element.add_child_item_contents"_s
                     : u"item_contents.button_add_item"_s));
    }

    QList<ItemContents> lines;
    std::unique_ptr<QorItemContentsController> controller;
};

TEST_F(ContentElement, ControllerFollowsTheEditorOnEveryBuild)
{
    // Set before the element exists, so its first successful refresh has to pick the state up from
    // the editor, without a later notification.
    setEditing(EditFields::itemContents, true);
    auto *view = showContent();
    EXPECT_TRUE(controller->canEdit());
    ASSERT_NE(view->list(), nullptr);
    EXPECT_TRUE(view->card()->rows().contains(view->list()));

    // No wait is needed: the notification runs the element's refresh directly, and that sets the
    // controller's flag before setEditing returns.
    setEditing(EditFields::itemContents, false);
    EXPECT_FALSE(controller->canEdit());
    // The list took the detail models of the new edit mode.
    ASSERT_FALSE(view->list()->blocks().isEmpty());
}

// The summary switch is hidden while editing and shows the controller's flag otherwise.
TEST_F(ContentElement, SummarySwitch)
{
    setEditing(EditFields::itemContents, true);
    auto *view = showContent();
    EXPECT_EQ(view->card()->title(), u"^editor_element.transaction_content"_s);
    // The switch exists while editing and is merely hidden, unlike in the compound form, where
    // there is none.
    ASSERT_NE(view->summarySwitch(), nullptr);
    EXPECT_FALSE(view->summarySwitch()->isVisible());

    setEditing(EditFields::itemContents, false);
    EXPECT_TRUE(view->summarySwitch()->isVisible());
    // No caret here, because the switch asks for its label without capitals, while the card title
    // asks for them.
    EXPECT_EQ(view->summarySwitch()->label()->text(), u"item_contents.is_summary_false"_s);
    // The click toggles the controller's flag, the controller signals the change, and the switch
    // refreshes itself. The new text can thus be checked at once.
    view->summarySwitch()->button()->click();
    EXPECT_TRUE(controller->summaryPerCoreItem());
    EXPECT_EQ(view->summarySwitch()->label()->text(), u"item_contents.is_summary_true"_s);
}

TEST_F(ContentElement, CompoundVariantHasNoHeader)
{
    setEditing(EditFields::itemContents, true);
    auto *view = showContent(true);
    EXPECT_TRUE(view->card()->isHeaderHidden());
    EXPECT_EQ(view->summarySwitch(), nullptr);
    // The list is the only row, so nothing is added below the lines.
    EXPECT_EQ(view->card()->rows(), (QList<QWidget *> {view->list()}));
}

// The add button opened a side panel no screen here has, and the scan button had no line to
// scan for: both did nothing when pressed, and neither is shown, while editing or not.
TEST_F(ContentElement, OffersNoButtonThatDoesNothing)
{
    // Both passes add an element to the same root, so the first is still there during the second.
    // The checks look only inside the element of their own pass.
    for (const bool editing : {true, false}) {
        setEditing(EditFields::itemContents, editing);
        auto *view = showContent();
        EXPECT_EQ(view->card()->rows(), (QList<QWidget *> {view->list()}));
        EXPECT_TRUE(view->findChildren<EditorButton *>().isEmpty());
    }
}

// An editor host like the shipment's: attachments are taken only while the field is edited.
struct AttachmentHost
{
    QList<Attachment> attachments;
    // Stands for the shipment's edit state. Changing it notifies nobody, so tests follow it with
    // notifyListeners when the view has to know.
    bool editing = true;

    // The callbacks capture this host, so it must outlive the model and stay where it is. The
    // fixture holds it as a member declared before the editor.
    std::unique_ptr<QorEditorModel> makeModel()
    {
        using E = EditorElements;
        using F = EditFields;
        // Designated initialisers have to follow the order in which Host declares its members.
        return std::make_unique<QorEditorModel>(QorEditorModel::Host {
            .getCurrentFieldValue = [](E, F) { return QString(); },
            .getFieldValue =
                [this](E, F field) {
                    // Only the attachments field has a value; other fields give a default-made
                    // one.
                    return field == F::attachments ? EditorValue(attachments) : EditorValue();
                },
            .getFieldChoices = [](E, F) { return QList<DataValue>(); },
            .getPreviousFieldValue = [](E, F) { return QString(); },
            .getRelations = [](bool) { return QList<Relation>(); },
            .hasHistory = [](E, F) { return false; },
            .isEditingField = [this](E, F field) { return editing && field == F::attachments; },
            .isDefaultField = [](E, F) { return false; },
            .isVisibleContent = [](E) { return true; },
            .persistRelation = [](Relation) -> QCoro::Task<> { return finished(); },
            .storeElementToMap = [](E) {},
            .setFieldValue =
                [this](E, F field, const EditorValue &value) {
                    // A write is dropped without a word when editing is off, the field is another
                    // one or the value is not an attachment list. The view can learn of a refusal
                    // only by reading the value back.
                    const auto *list = std::get_if<QList<Attachment>>(&value);
                    if (editing && field == F::attachments && list)
                        attachments = *list;
                },
            .toggleField = [](E, F) {},
        });
    }
    // A coroutine that completes without waiting, for callbacks that must return a task but have
    // nothing to do.
    static QCoro::Task<> finished() { co_return; }
};

// Takes its arguments by value because it is suspended while the caller goes on; references could
// outlive what they refer to.
QCoro::Task<Result<Attachment>> slowUpload(
    std::shared_ptr<int> calls, QString name, QByteArray, QString)
{
    // The number is taken before the pause. Two overlapping uploads get att-1 and att-2; read
    // after the pause, the counter would be 2 for both.
    const int index = ++*calls;
    // The pause leaves tests time to end editing or delete the view while the upload is still
    // running.
    co_await testing_support::sleepFor(std::chrono::milliseconds(100));
    co_return Attachment::fromJson({{"_id", "att-" + std::to_string(index)},
        {"name", name.toStdString()}, {"url", "/files/signature.png"}});
}

// Shows an attachment element over AttachmentHost, with a real file to pick and an upload that
// takes a moment. The element can be deleted and made again within a test.
class AttachmentElement : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(_folder.isValid());
        QorSharedPreferences::setStorageDirectory(_folder.path());
        // The file object is local to SetUp, so it is closed and its bytes are written out before
        // any test picks the file.
        QFile file(_folder.filePath(u"signature.png"_s));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("png bytes");
        editor = host.makeModel();
        root = std::make_unique<QWidget>();
        // A layout made with a widget as parent installs itself there, so makeView can reach it
        // through root->layout().
        new QVBoxLayout(root.get());
        Scope::of(root.get())->publish<QorEditorModel>(editor.get());
        Scope::of(root.get())->publish<LanguageModel>(&language);
        view = makeView();
        root->show();
    }
    void TearDown() override
    {
        root.reset();
        editor.reset();
        QorSharedPreferences::setStorageDirectory({});
    }

    // Makes an element with the slow upload. The function holds its own share of the counter and
    // not the fixture, and uploads from successive elements go on in one numbering.
    DetailAttachments *makeView()
    {
        auto calls = uploads;
        auto *made = new DetailAttachments(
            EditorElements::attachments, [calls](QString name, QByteArray bytes, QString token) {
                return slowUpload(calls, std::move(name), std::move(bytes), std::move(token));
            });
        root->layout()->addWidget(made);
        return made;
    }

    // The user picks the signature file from the pictures, as through the gallery button.
    void pickSignature(DetailAttachments *on)
    {
        const QString path = _folder.filePath(u"signature.png"_s);
        on->buttons()->setPicturePicker([path](QWidget *) { return path; });
        on->buttons()->galleryButton()->click();
    }

    QTemporaryDir _folder;
    AttachmentHost host;
    qor_editors::MarkingLanguageModel language;
    std::unique_ptr<QorEditorModel> editor;
    std::unique_ptr<QWidget> root;
    // Turns null when the element is deleted, either by a test or together with the root.
    QPointer<DetailAttachments> view;
    std::shared_ptr<int> uploads = std::make_shared<int>(0);
};

TEST_F(AttachmentElement, OneModelForTheViewsLifePublishedBelowIt)
{
    AttachmentsModel *model = view->model();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(Scope::find<AttachmentsModel>(view->list()), model);
    // The lookup goes upwards from the given widget, so finding nothing at the root shows that the
    // model is published on the element or below it.
    EXPECT_EQ(Scope::find<AttachmentsModel>(root.get()), nullptr);
    EXPECT_EQ(view->card()->title(), u"^attachments.header_title"_s);

    pickSignature(view);
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.attachments.size() == 1; }, 2000));
    EXPECT_EQ(host.attachments.at(0).name(), u"signature.png"_s);
    // One more editor refresh must neither replace the model nor add a second tile for the same
    // attachment.
    editor->notifyListeners();
    EXPECT_EQ(view->model(), model);
    EXPECT_EQ(view->list()->tiles().size(), 1);
}

TEST_F(AttachmentElement, ButtonsOnlyWhileEditing)
{
    EXPECT_TRUE(view->buttons()->isEnabled());
    // The buttons change only with the notification that follows, which is when the element reads
    // the flag again.
    host.editing = false;
    editor->notifyListeners();
    EXPECT_FALSE(view->buttons()->isEnabled());
    host.editing = true;
    editor->notifyListeners();
    EXPECT_TRUE(view->buttons()->isEnabled());
}

// An upload that ends after editing ended is refused by the shipment; the user is told, also
// on the view that stands in for the one the upload started from.
TEST_F(AttachmentElement, LateUploadSaysItWasNotAttached)
{
    pickSignature(view);
    // The upload is still in its pause here, so its result reaches a host that no longer takes
    // attachments.
    host.editing = false;
    editor->notifyListeners();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->notAttachedLabel()->isVisible(); }, 2000));
    EXPECT_TRUE(host.attachments.isEmpty());
    EXPECT_EQ(view->notAttachedLabel()->text(),
        u"^"_s + QString::fromLatin1(DetailAttachments::notAttachedKey));

    // Attached while editing, the message goes.
    host.editing = true;
    editor->notifyListeners();
    pickSignature(view);
    // The count is 1 and not 2, because the first upload was refused.
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.attachments.size() == 1; }, 2000));
    EXPECT_FALSE(view->notAttachedLabel()->isVisible());

    // A third upload loses both its edit mode and its element before it ends, so the message has
    // to appear on the element made next.
    pickSignature(view);
    host.editing = false;
    delete view;
    DetailAttachments *after = makeView();
    ASSERT_TRUE(QTest::qWaitFor([&] { return after->notAttachedLabel()->isVisible(); }, 2000));
    // Still the one attachment from the second upload; the third was refused.
    EXPECT_EQ(host.attachments.size(), 1);
}

// A new action key remakes the element while an upload runs; the upload still lands.
TEST_F(AttachmentElement, UploadOutlivesItsView)
{
    pickSignature(view);
    // The second pick starts while the first upload is running, so both are under way when the
    // element is deleted.
    pickSignature(view);
    delete view;
    // Both have to arrive: the upload that ends last must add to the list and not replace what the
    // other has stored.
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.attachments.size() == 2; }, 2000));
    EXPECT_NE(host.attachments.at(0).id(), host.attachments.at(1).id());
}

TEST(EditorPartRegistration, BuilderMakesTheElementViews)
{
    // Comes before the builder call, which can make only views whose names are registered.
    registerEditorPartViews();
    QWidget parent;
    // The parent publishes no models, so this checks just which type is made. Being on the stack,
    // it deletes the view at the end of the test.
    QWidget *cc
        = qor_editors::editorElementBuilder(2, u"shipment_"_s, EditorElements::cc, false, &parent);
    EXPECT_NE(qobject_cast<DetailCCBuilder *>(cc), nullptr);
}

} // namespace
