#pragma once

#include <local_data/imported_file.h>

#include <QHash>
#include <QPointer>
#include <QScrollArea>

class ImportedFilesController;
class ImportedFileDetails;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace imported_files_detail {
class FileRow;
}

/// The count of the dropped files and one card per file, in list order; a tap on a card opens
/// its file. Cards stay the same widgets while their files stay in the list.
class FileList final : public QScrollArea
{
    Q_OBJECT
public:
    explicit FileList(QWidget *parent = nullptr);
    ~FileList() override;

    /// Follows the controller above in place; idempotent.
    void refresh();

    [[nodiscard]] QString countText() const;
    /// What the store could not do, as shown under the count; empty when nothing is shown.
    [[nodiscard]] QString errorText() const;
    /// What was done to the store (where a damaged one was set aside); empty when nothing.
    [[nodiscard]] QString noticeText() const;
    /// Shown under the error of a damaged store: sets it aside and starts with a fresh one.
    [[nodiscard]] QPushButton *setAsideButton() const { return _setAside; }
    [[nodiscard]] int rowCount() const;
    [[nodiscard]] QWidget *row(int index) const;
    [[nodiscard]] ImportedFileDetails *details(int index) const;
    [[nodiscard]] bool isRowSelected(int index) const;

    /// Selects the file, hands its source (read from the file's own path) to the import
    /// controllers above and opens its mapping, or its data once the source is mapped.
    void open(const ImportedFile &file);

private:
    void ensureController();

    QPointer<ImportedFilesController> _controller;
    QLabel *_count = nullptr;
    QLabel *_error = nullptr;
    QPushButton *_setAside = nullptr;
    QLabel *_notice = nullptr;
    QVBoxLayout *_rows = nullptr;
    QList<imported_files_detail::FileRow *> _rowWidgets;
};
