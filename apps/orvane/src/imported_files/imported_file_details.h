#pragma once

#include <local_data/imported_file.h>

#include <QWidget>

#include <functional>

class QLabel;
class QStandardItemModel;
class SearchableDropdown;
class ImportedFilesController;

/// A file's facts, one below the other, and the choice of the stored mapping it uses.
class ImportedFileDetails final : public QWidget
{
    Q_OBJECT
public:
    /// `controller` gives the choices and takes the choice; it outlives the details.
    ImportedFileDetails(
        ImportedFilesController *controller, const ImportedFile &file, QWidget *parent = nullptr);
    ~ImportedFileDetails() override;

    /// Shows `file` (the same file, maybe with another source) in place.
    void setFile(const ImportedFile &file);
    [[nodiscard]] const ImportedFile &file() const { return _file; }
    [[nodiscard]] SearchableDropdown *sourceDropdown() const { return _dropdown; }
    /// The texts of the facts, in order.
    [[nodiscard]] QStringList facts() const;

private:
    void refresh();

    ImportedFilesController *_controller;
    ImportedFile _file;
    QList<QLabel *> _facts;
    SearchableDropdown *_dropdown = nullptr;
    QStandardItemModel *_choices = nullptr;
    QStringList _choiceIdentifiers;
    QStringList _choiceKeys;
};
