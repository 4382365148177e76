/*
 * Answers the application's requests for files by showing a modal dialog and replying with what
 * was chosen. The channel handler turns the call's arguments into a `FileDialogRequest`, passes it
 * to the `FileDialogs` object it holds, and shapes the list of paths into one path, null or the
 * whole list. The one-argument registration supplies the Qt dialog and forwards to the other.
 */
#include <file_selector_plugin/file_selector_plugin.h>

#include <QFileDialog>

using namespace Qt::StringLiterals;

FileDialogs::~FileDialogs() = default;

namespace {

class QtFileDialogs final : public FileDialogs
{
public:
    QStringList openFiles(QWidget *parent, const FileDialogRequest &request) override
    {
        QFileDialog dialog(parent);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(
            request.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
        if (!request.initialDirectory.isEmpty())
            dialog.setDirectory(request.initialDirectory);
        if (!request.confirmButtonText.isEmpty())
            dialog.setLabelText(QFileDialog::Accept, request.confirmButtonText);
        if (!request.nameFilters.isEmpty())
            dialog.setNameFilters(request.nameFilters);
        // `exec` runs its own event loop until the dialog closes, so the reply is sent only after
        // the user has decided.
        if (dialog.exec() != QDialog::Accepted)
            return {};
        return dialog.selectedFiles();
    }
};

// "Workbooks (*.xlsx *.xls)" from a label and its extensions ("xlsx" or ".xlsx").
QString nameFilter(const QVariantMap &group)
{
    QStringList patterns;
    const QStringList extensions = group.value(u"extensions"_s).toStringList();
    for (QString extension : extensions) {
        // Leading dots go first, so "xlsx" and ".xlsx" both become "*.xlsx"; an extension of dots
        // alone is dropped.
        while (extension.startsWith(u'.'))
            extension.remove(0, 1);
        if (!extension.isEmpty())
            patterns << u"*."_s + extension;
    }
    // A group without a usable extension matches every file. With no label either, the filter
    // reads "* (*)".
    if (patterns.isEmpty())
        patterns << u"*"_s;
    QString label = group.value(u"label"_s).toString();
    if (label.isEmpty())
        label = patterns.join(u' ');
    return label + u" ("_s + patterns.join(u' ') + u')';
}

FileDialogRequest requestFrom(const QVariant &arguments, bool multiple)
{
    const QVariantMap map = arguments.toMap();
    FileDialogRequest request;
    request.multiple = multiple;
    request.initialDirectory = map.value(u"initialDirectory"_s).toString();
    request.confirmButtonText = map.value(u"confirmButtonText"_s).toString();
    const QVariantList groups = map.value(u"acceptedTypeGroups"_s).toList();
    for (const QVariant &group : groups)
        request.nameFilters << nameFilter(group.toMap());
    return request;
}

} // namespace

void registerFileSelectorPlugin(PluginRegistrar *registrar)
{
    registerFileSelectorPlugin(registrar, std::make_unique<QtFileDialogs>());
}

void registerFileSelectorPlugin(PluginRegistrar *registrar, std::unique_ptr<FileDialogs> dialogs)
{
    if (!registrar || !dialogs)
        return;
    // The lambda must be copyable to be stored in a std::function, which a captured unique_ptr
    // would prevent.
    std::shared_ptr<FileDialogs> shared = std::move(dialogs);
    // The handler can outlive the registrar; the dialog then opens without a parent.
    QPointer<PluginRegistrar> owner = registrar;
    MethodChannel channel(
        registrar->messenger(), QString(fileSelectorChannelName), ChannelSide::platform);
    channel.setMethodCallHandler([shared, owner](const MethodCall &call, MethodReply reply) {
        const bool multiple = call.method == u"openFiles"_s;
        if (!multiple && call.method != u"openFile"_s) {
            reply.notImplemented();
            return;
        }
        QWidget *parent = owner ? owner->view() : nullptr;
        const QStringList chosen = shared->openFiles(parent, requestFrom(call.arguments, multiple));
        if (multiple)
            reply.success(chosen);
        else
            reply.success(chosen.isEmpty() ? QVariant() : QVariant(chosen.first()));
    });
}
