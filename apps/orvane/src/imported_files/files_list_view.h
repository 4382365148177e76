#pragma once

#include <QWidget>

class DataLoadErrorBanner;
class Dropzone;
class FileList;
class ImportedFilesController;
class QToolButton;

/// The page of "/home": the drop area over the list of dropped files. Each page makes its own
/// controller, published to the page's subtree and disposed with it, so every visit reloads
/// files and sources from the local store.
class FilesListView final : public QWidget
{
    Q_OBJECT
public:
    explicit FilesListView(QWidget *parent = nullptr);
    ~FilesListView() override;

    [[nodiscard]] ImportedFilesController *controller() const { return _controller; }
    [[nodiscard]] Dropzone *dropzone() const { return _dropzone; }
    [[nodiscard]] FileList *fileList() const { return _fileList; }
    [[nodiscard]] QToolButton *refreshButton() const { return _refresh; }

private:
    ImportedFilesController *_controller = nullptr;
    DataLoadErrorBanner *_dataLoadBanner = nullptr;
    Dropzone *_dropzone = nullptr;
    FileList *_fileList = nullptr;
    QToolButton *_refresh = nullptr;
};
