// The attachment tiles, the list and the three buttons on a navigator page, and a signature
// drawn on the pad that lands on the list through the local stand-in of the service.
#include <qor_attachments/attachment_buttons.h>
#include <qor_attachments/attachment_list.h>
#include <qor_attachments/attachments_model.h>

#include <local_service_test/signed_in_service_test.h>

#include <qor_attachment_logic/attachment_logic.h>
#include <qor_buttons/action_button.h>
#include <qor_entities/json.h>
#include <qor_modals/full_screen_draw_pad.h>
#include <qor_modals/full_screen_media.h>
#include <qor_modals/signature_input.h>
#include <qor_test_support/printers.h>
#include <view_framework/eliding_label.h>
#include <view_framework/navigator.h>
#include <view_framework/scope.h>

#include <gtest/gtest.h>

#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using qor_attachments::AttachmentAddresses;
using qor_attachments::AttachmentsModel;
using qor_attachments::QorAttachment;
using qor_attachments::QorAttachmentButtons;
using qor_attachments::QorAttachmentList;

namespace {

// Goes through fromJson, so the record has the form that the parser reads. The location key is
// added only when one is given, which makes an attachment without a position.
Attachment placedAttachment(const QString &id, const QString &name, const Json &location = nullptr)
{
    Json record {{"_id", id.toStdString()}, {"name", name.toStdString()},
        {"url", "/files/" + id.toStdString()}, {"uploadDate", "2024-03-05T14:07:00.000"}};
    if (!location.is_null())
        record["location"] = location;
    return Attachment::fromJson(record);
}

// Plays the editor that owns the list. Tests change it directly, and the model sees the change at
// its next callback.
struct ViewsHost
{
    QList<Attachment> list;
    bool editing = true;
};

// A navigator whose first page publishes the model and holds the list above the buttons, as
// the editor's attachments section does.
class AttachmentPage
{
public:
    AttachmentPage(std::shared_ptr<ViewsHost> host, QString token, AttachmentAddresses addresses)
    {
        // The callbacks hold the shared pointer by value, so the host lives at least as long as
        // the model.
        model = std::make_unique<AttachmentsModel>([host] { return host->list; },
            [host](const QList<Attachment> &list) { host->list = list; },
            [host] { return host->editing; }, std::move(token), u"profile-7"_s,
            std::move(addresses));
        RouteTable routes;
        // The page is built when the route is pushed; list and buttons are null until then.
        routes.routes[u"/"_s] = [this](const QVariant &) {
            auto page = std::make_unique<QWidget>();
            // Published before the list is made, so the model is there when the list is placed and
            // looks for it.
            Scope::of(page.get())->publish<AttachmentsModel>(model.get());
            auto *column = new QVBoxLayout(page.get());
            list = new QorAttachmentList(page.get());
            AttachmentsModel *target = model.get();
            buttons = new QorAttachmentButtons(
                [target](XFile file) { return target->createAttachment(file.path); }, page.get());
            column->addWidget(list);
            column->addWidget(buttons);
            return page;
        };
        navigator = std::make_unique<Navigator>(routes);
        navigator->resize(900, 800);
        navigator->pushNamed(u"/"_s);
        navigator->show();
    }

    // Declared before the navigator and so destroyed after it, because the page and its buttons
    // use the model through plain pointers.
    std::unique_ptr<AttachmentsModel> model;
    std::unique_ptr<Navigator> navigator;
    // Both belong to the page in the navigator and are not deleted here.
    QorAttachmentList *list = nullptr;
    QorAttachmentButtons *buttons = nullptr;
};

class AttachmentViews : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Only the first attachment has a position. The list is filled before the page exists, so
        // its first refresh already makes three tiles.
        _host->list = {
            placedAttachment(u"a1"_s, u"dock.jpg"_s, Json {{"latitude", 52.1}, {"longitude", 4.3}}),
            placedAttachment(u"a2"_s, u"pallet.png"_s),
            placedAttachment(u"a3"_s, u"signature.jpg"_s)};
        _page = std::make_unique<AttachmentPage>(
            _host, u"token"_s, AttachmentAddresses {QUrl(u"https://api.example"_s), {}});
        // The checks on visible buttons need the window to be really shown.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(_page->navigator.get()));
    }

    QStringList tileNames() const
    {
        QStringList names;
        for (QorAttachment *tile : _page->list->tiles())
            names << tile->nameLabel()->text();
        return names;
    }

    std::shared_ptr<ViewsHost> _host = std::make_shared<ViewsHost>();
    std::unique_ptr<AttachmentPage> _page;
};

TEST_F(AttachmentViews, ShowATileEachAndDeleteThroughTheModel)
{
    EXPECT_EQ(tileNames(), (QStringList {u"dock.jpg"_s, u"pallet.png"_s, u"signature.jpg"_s}));
    // Not used again after the click, because the refresh deletes this tile and puts one for a3 in
    // its place.
    QorAttachment *pallet = _page->list->tiles()[1];
    ASSERT_TRUE(pallet->deleteButton()->isVisible());
    QorAttachment *first = _page->list->tiles()[0];

    // The removal, the save and the list's refresh all run inside the click, so nothing has to be
    // awaited.
    QTest::mouseClick(pallet->deleteButton(), Qt::LeftButton);
    EXPECT_EQ(_host->list.size(), 2);
    EXPECT_EQ(tileNames(), (QStringList {u"dock.jpg"_s, u"signature.jpg"_s}));
    // The tile in front of the removed one is the same widget, not one made anew.
    EXPECT_EQ(_page->list->tiles()[0], first);
}

TEST_F(AttachmentViews, TheDeleteButtonOnlyWhileTheEditorAllowsEditing)
{
    _host->editing = false;
    // Called by hand, because changing the host's flag notifies nobody.
    _page->list->refresh();
    for (QorAttachment *tile : _page->list->tiles())
        EXPECT_FALSE(tile->deleteButton()->isVisible());
}

TEST_F(AttachmentViews, APositionLinksToTheMapAndNoneShowsADash)
{
    const QList<QorAttachment *> tiles = _page->list->tiles();
    // The page publishes no language model, so the labels show the translation keys themselves.
    EXPECT_EQ(tiles[0]->locationLabel()->text(), u"show_location_details"_s);
    EXPECT_EQ(tiles[1]->locationLabel()->text(), u"-"_s);
    EXPECT_EQ(tiles[1]->locationLabel()->color(), QColor(Qt::black));
    // The record's 2024-03-05T14:07 with the day first and the year cut to two digits.
    EXPECT_EQ(tiles[1]->timeLabel()->text(), u"05-03-24 14:07"_s);
}

TEST_F(AttachmentViews, TheNameOpensThePictureFullScreen)
{
    // The click ends in a release on the label, which the tile's event filter turns into opening
    // the picture.
    QTest::mouseClick(_page->list->tiles()[0]->nameLabel(), Qt::LeftButton);
    auto *media = qobject_cast<FullScreenMedia *>(_page->navigator->currentPage());
    ASSERT_NE(media, nullptr);
    // The picture lies on top of the first page, which stays in the navigator.
    EXPECT_EQ(_page->navigator->pageCount(), 2);
}

TEST_F(AttachmentViews, AFailedUploadIsShownAboveTheTiles)
{
    EXPECT_TRUE(_page->list->errorLabel()->isHidden());
    QTemporaryDir folder;
    // The file is never created, so opening it fails and no upload starts.
    auto task = _page->model->createAttachment(folder.filePath(u"missing.png"_s));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !_page->model->uploadError().isEmpty(); }));
    EXPECT_FALSE(_page->list->errorLabel()->isHidden());
    EXPECT_EQ(_page->list->errorLabel()->text(), u"error.attachment_file_unreadable"_s);
    // A failed attempt leaves the owner's list as it was.
    EXPECT_EQ(_host->list.size(), 3);
}

TEST_F(AttachmentViews, TheGalleryHandsOverThePickedFileOnly)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"photo.png"_s);
    // One answer for each click: first an empty path, as from a cancelled dialog, then a real one.
    QStringList answers {QString(), path};
    _page->buttons->setPicturePicker([&answers](QWidget *) { return answers.takeFirst(); });
    QTest::mouseClick(_page->buttons->galleryButton(), Qt::LeftButton);
    // Had the empty path been passed on, the model would have failed to open it and set an error.
    EXPECT_TRUE(_page->model->uploadError().isEmpty());
    // The picked file is missing, which the model reports: so it was handed over.
    QTest::mouseClick(_page->buttons->galleryButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !_page->model->uploadError().isEmpty(); }));
}

TEST_F(AttachmentViews, TheCameraButtonSaysWhyItIsOffWithoutACamera)
{
    QToolButton *camera = _page->buttons->cameraButton();
    // Compared with what the machine has, so the test holds with and without a camera.
    EXPECT_EQ(camera->isEnabled(), QorAttachmentButtons::hasCamera());
    if (!QorAttachmentButtons::hasCamera()) {
        EXPECT_EQ(camera->toolTip(), u"attachments.no_camera"_s);
    }
}

// Runs against the signed-in service of the base fixture, which provides _token and _service, so
// these uploads go over the network code.
class SignatureRoad : public SignedInServiceTest
{
};

TEST_F(SignatureRoad, ADrawnSignatureIsUploadedAndLandsOnTheListBeforeThePadCloses)
{
    auto host = std::make_shared<ViewsHost>();
    AttachmentPage page(host, _token, AttachmentAddresses::fromPreferences());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.navigator.get()));

    QTest::mouseClick(page.buttons->drawPadButton(), Qt::LeftButton);
    auto *pad = qobject_cast<FullScreenDrawPad *>(page.navigator->currentPage());
    ASSERT_NE(pad, nullptr);
    // The pad is used only after its location request has ended.
    ASSERT_TRUE(QTest::qWaitFor([pad] { return !pad->isLocationPending(); }));
    // Read before submitting, because the pad leaves the navigator afterwards and its pointer must
    // not be used then.
    const QString written = QFileInfo(pad->imageFile()->path).fileName();

    QWidget *area = pad->signatureInput()->drawingArea();
    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(20, 20));
    // Ten moves take x from 40 to 220 while y changes between 35, 50 and 20, so the pad gets a
    // zigzag and not a single dot.
    for (int step = 1; step <= 10; ++step)
        QTest::mouseMove(area, QPoint(20 + step * 20, 20 + (step % 3) * 15));
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(220, 50));
    QTest::mouseClick(pad->submitButton(), Qt::LeftButton);

    // One page left means the pad has closed. The list is checked right after without another
    // wait, which shows that the attachment was there first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.navigator->pageCount() == 1; }, 10000));
    ASSERT_EQ(host->list.size(), 1);
    // The model sends only the file name, so the name that comes back equals the last part of the
    // local path.
    EXPECT_EQ(host->list[0].name(), written);
    EXPECT_TRUE(written.startsWith(u"attachments.file_name_signature"_s));
    // The owner is not taken from the answer as it stands: the model sets it from the profile id
    // given in AttachmentPage.
    EXPECT_EQ(host->list[0].ownerId(), u"profile-7"_s);
    EXPECT_TRUE(page.model->uploadError().isEmpty());
    ASSERT_EQ(page.list->tiles().size(), 1);
    EXPECT_EQ(page.list->tiles()[0]->nameLabel()->text(), written);
    // The address that the service returned passes the model's check on the files folder.
    EXPECT_FALSE(page.model->imagePath(host->list[0]).isEmpty());
}

TEST_F(SignatureRoad, AFailedUploadAddsNothingAndTheUserSeesWhy)
{
    auto host = std::make_shared<ViewsHost>();
    AttachmentPage page(host, _token, AttachmentAddresses::fromPreferences());
    QTemporaryDir folder;
    const QString path = folder.filePath(u"photo.png"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The eight bytes of the PNG signature and 64 filler bytes: enough for a file that can be read
    // and starts like a picture.
    file.write(QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(64, '\x01'));
    // Closing writes the buffered bytes out before the model opens the same file.
    file.close();
    page.buttons->setPicturePicker([path](QWidget *) { return path; });

    // Makes the service answer the next request to this path with status 500, so the file is read
    // and the failure comes from the upload.
    ASSERT_TRUE(_service->setNextFailure({{"status", 500}, {"path", "/files"}}));
    QTest::mouseClick(page.buttons->galleryButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page.model->uploadError().isEmpty(); }, 10000));
    // The model returns before addAttachment, so neither the owner's list nor the tiles change.
    EXPECT_TRUE(host->list.isEmpty());
    EXPECT_TRUE(page.list->tiles().isEmpty());
    // Status 500 is not the wrong-format case, so the general key is shown.
    EXPECT_EQ(page.list->errorLabel()->text(), u"error.attachment_upload_failed"_s);
}

} // namespace
