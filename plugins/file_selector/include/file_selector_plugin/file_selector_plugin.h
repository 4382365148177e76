#pragma once

#include <file_selector_plugin/file_selector_plugin_export.h>

#include <orvane_engine/plugin_registrar.h>

#include <QLatin1String>
#include <QStringList>

#include <memory>

inline constexpr QLatin1String fileSelectorChannelName("orvane/file_selector");

/// What the application asks of an open-file dialog.
struct FileDialogRequest
{
    bool multiple = false;
    QString initialDirectory;
    QString confirmButtonText;
    /// Name filters such as "Workbooks (*.xlsx *.xls)"; empty for every file.
    QStringList nameFilters;
};

/// Shows open-file dialogs; the plugin's tests put a scripted one in its place.
class ORVANE_FILE_SELECTOR_PLUGIN_EXPORT FileDialogs
{
public:
    virtual ~FileDialogs();
    /// The chosen files; empty when the user cancels.
    [[nodiscard]] virtual QStringList openFiles(QWidget *parent, const FileDialogRequest &request)
        = 0;
};

/// Answers "openFile" (a path, or null when cancelled) and "openFiles" (a list of paths, empty
/// when cancelled). Arguments: "acceptedTypeGroups" (a list of "label" and "extensions"),
/// "initialDirectory", "confirmButtonText". Uses the toolkit's file dialog.
ORVANE_FILE_SELECTOR_PLUGIN_EXPORT void registerFileSelectorPlugin(PluginRegistrar *registrar);
/// The same with the given dialogs.
ORVANE_FILE_SELECTOR_PLUGIN_EXPORT void registerFileSelectorPlugin(
    PluginRegistrar *registrar, std::unique_ptr<FileDialogs> dialogs);
