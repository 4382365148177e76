// Pictures of the attachments section (three tiles above the buttons, and one failed upload)
// for a person to look at: attachment_shots <folder>, under a real or virtual display.
#include <qor_attachments/attachment_buttons.h>
#include <qor_attachments/attachment_list.h>
#include <qor_attachments/attachments_model.h>

#include <qor_core_support/detach.h>
#include <qor_entities/json.h>
#include <qor_themes/material_icons.h>
#include <view_framework/navigator.h>
#include <view_framework/scope.h>

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace qor_attachments;

namespace {

// Without `located` the record has no "location" key at all, so the pictures show tiles both with
// and without a place.
Attachment attachmentWith(const char *id, const char *name, const char *date, bool located)
{
    Json record {
        {"_id", id}, {"name", name}, {"url", std::string("/files/") + id}, {"uploadDate", date}};
    if (located)
        record["location"] = Json {{"latitude", 52.37}, {"longitude", 4.9}};
    return Attachment::fromJson(record);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Needs the QApplication above, since fonts can only be registered once it exists.
    loadApplicationFonts();
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QList<Attachment> list {attachmentWith("a1", "dock-7-arrival.jpg", "2024-03-05T14:07:00", true),
        attachmentWith("a2", "pallet-label-with-a-rather-long-name-that-does-not-fit.png",
            "2024-03-06T08:30:00", false),
        attachmentWith("a3", "signature-20240306.jpg", "2024-03-06T09:12:00", true)};
    // The callbacks refer to the local list, which outlives the model because it is declared
    // first.
    AttachmentsModel model([&list] { return list; },
        [&list](const QList<Attachment> &changed) { list = changed; }, [] { return true; },
        u"token"_s, u"profile"_s, AttachmentAddresses {QUrl(u"https://api.example"_s), {}});

    RouteTable routes;
    routes.routes[u"/"_s] = [&model](const QVariant &) {
        auto page = std::make_unique<QWidget>();
        // Published on the page before its children are created, so the list and buttons can find
        // the model in their scope.
        Scope::of(page.get())->publish<AttachmentsModel>(&model);
        auto *column = new QVBoxLayout(page.get());
        column->addWidget(new QorAttachmentList(page.get()));
        AttachmentsModel *target = &model;
        column->addWidget(new QorAttachmentButtons(
            [target](XFile file) { return target->createAttachment(file.path); }, page.get()));
        return page;
    };
    Navigator navigator(routes);
    navigator.resize(700, 640);
    navigator.pushNamed(u"/"_s);
    navigator.show();

    // The pause lets the event loop lay out and paint the window before it is grabbed. Each later
    // step is started from inside the previous one, so the pictures cannot overtake each other.
    QTimer::singleShot(300, &app, [&] {
        navigator.grab().save(folder + u"/attachments.png"_s);
        // Names a file that is not expected in the folder, so the model reports an error without a
        // server. The task is detached because nothing here awaits it.
        detach(model.createAttachment(folder + u"/missing.png"_s));
        QTimer::singleShot(300, &app, [&] {
            navigator.grab().save(folder + u"/attachments_error.png"_s);
            navigator.findChild<QorAttachmentButtons *>()->openDrawPad();
            QTimer::singleShot(300, &app, [&] {
                navigator.grab().save(folder + u"/signature_pad.png"_s);
                // Quits only after the last picture is saved, which ends exec() below.
                app.quit();
            });
        });
    });
    return app.exec();
}
