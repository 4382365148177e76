#pragma once

#include <qor_core_support/x_file.h>

#include <QList>
#include <QObject>
#include <QStringList>

#include <functional>

class Messenger;

/// The application's end of the drop plugin's channel: files dragged over the host window,
/// leaving it and dropped on it, as signals. One per messenger, living as long as it, so
/// screens that come and go only connect to it and never fight over the channel's handler.
class FileDropChannel final : public QObject
{
    Q_OBJECT
public:
    /// The messenger's channel, made on first use.
    [[nodiscard]] static FileDropChannel *of(Messenger *messenger);

    /// Asks the file selector plugin for spreadsheet files and hands the chosen ones (none when
    /// the user cancels or no selector answers) to `onChosen`, which runs only while `context`
    /// lives.
    void chooseFiles(QObject *context, std::function<void(QList<XFile>)> onChosen);

Q_SIGNALS:
    void entered();
    void exited();
    void dropped(const QList<XFile> &files);

private:
    explicit FileDropChannel(Messenger *messenger);
    Messenger *_messenger;
};
