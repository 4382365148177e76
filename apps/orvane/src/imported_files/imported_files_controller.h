#pragma once

#include <general_entities/data_value.h>
#include <local_data/imported_file.h>
#include <local_data/mapping_source.h>
#include <qor_core_support/change_notifier.h>
#include <qor_core_support/x_file.h>

#include <QCoro/QCoroTask>

#include <QFileInfo>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>

class ImportedFilesManager;
class MappingSourcesManager;

/// The model of the imported-files screen: every dropped file with the mapping source it is
/// tied to (by its exact name, extension included), made once per visit of the screen.
///
/// `isLoading()` is the one guard: a drop while the store loads or while another drop is being
/// stored is ignored, not queued.
class ImportedFilesController final : public ChangeNotifier
{
    Q_OBJECT
public:
    /// Makes both managers and starts loading files and sources without waiting.
    explicit ImportedFilesController(QObject *parent = nullptr);
    ~ImportedFilesController() override;
    Q_DISABLE_COPY_MOVE(ImportedFilesController)

    /// Opens both tables and loads every file, then every source.
    [[nodiscard]] QCoro::Task<> initialize();

    [[nodiscard]] QList<ImportedFile> files() const { return _importedFiles; }
    [[nodiscard]] const QList<MappingSource> &sources() const { return _sources; }
    [[nodiscard]] bool isLoading() const { return _isLoading; }
    /// What the store could not do for the user, with why: the files that could not be read
    /// or the dropped file that could not be stored. Empty when all went well; a drop that is
    /// stored clears it.
    [[nodiscard]] const QString &storeError() const { return _storeError; }
    /// The store could not be opened because its file is damaged: it can be set aside.
    [[nodiscard]] bool storeIsDamaged() const;
    /// What was done to the store that the user should know, such as where the damaged store
    /// was set aside; empty otherwise.
    [[nodiscard]] const QString &storeNotice() const { return _storeNotice; }
    /// Sets the damaged store aside as a copy beside it and loads from a fresh, empty store;
    /// the notice then says where the copy is. Ignored while loading or when the store is not
    /// damaged. A failure is shown as the store error.
    [[nodiscard]] QCoro::Task<> setDamagedStoreAside();
    [[nodiscard]] const ImportedFile &selectedFile() const { return _selectedFile; }

    /// Stores each file, in order, and ties each to its source, making a source for a name
    /// not seen before. Ignored while loading. A failure ends the loading state (with the
    /// files stored so far shown) before it reaches the caller.
    [[nodiscard]] QCoro::Task<> acceptFiles(QList<XFile> files);
    /// The number of the source named like the file; a new pending source when there is none.
    [[nodiscard]] QCoro::Task<QString> findSourceNumber(ImportedFile file);

    /// The source the file is tied to, else the placeholder source.
    [[nodiscard]] MappingSource getSource(const ImportedFile &file) const;
    /// The file's source with the file's own path: files of one name share a source and its
    /// mappings, but each is read from where it is.
    [[nodiscard]] MappingSource sourceToRead(const ImportedFile &file) const;
    /// The choices of the file's stored-mapping menu: "new" with the file's name, then every
    /// source of the file's type in stored order.
    [[nodiscard]] QList<DataValue> getSources(const ImportedFile &file) const;

    void setSelectedFile(const ImportedFile &file);
    /// Ties the file to the source numbered `identifier`, storing it without waiting. An
    /// identifier no source has (such as "new") leaves the file as it is.
    void updateSourceName(const ImportedFile &file, const QString &identifier);
    /// Forgets the file (its source and mappings stay), deleting its row without waiting.
    void deleteFile(const ImportedFile &file);

    /// The route a tap on a file of this source opens.
    [[nodiscard]] static QString routeFor(const MappingSource &source);

private:
    [[nodiscard]] QCoro::Task<> storeDroppedFiles(QList<XFile> files);
    [[nodiscard]] qsizetype indexOf(const ImportedFile &file) const;

    std::unique_ptr<ImportedFilesManager> _filesManager;
    std::unique_ptr<MappingSourcesManager> _sourcesManager;
    bool _isLoading = true;
    QString _storeError;
    QString _storeNotice;
    QString _storingFileName;
    QList<ImportedFile> _importedFiles;
    QList<MappingSource> _sources;
    ImportedFile _selectedFile = ImportedFile::placeholder();
};

/// Hands `source` to a controller that ignores a source of the number it already holds, so
/// that it also reads the file again when the path or the modification time of the file it
/// should read changed: a newer copy of a file, or another file of the same name, is never
/// shown with the data read before. `Target` has `source()` and `setSource(MappingSource)`.
template<typename Target>
void handSourceTo(Target &target, const MappingSource &source)
{
    static constexpr char stampProperty[] = "orvaneReadFileStamp";
    const QFileInfo info(source.filePath());
    const QString stamp = source.filePath() + u'\n'
        + QString::number(info.exists() ? info.lastModified().toMSecsSinceEpoch() : -1);
    const bool sameNumber = target.source().number() == source.number();
    if (sameNumber && source.isNotEmpty() && target.property(stampProperty).toString() != stamp) {
        // The target reads only when the number changes; stepping through the empty source
        // makes it read this file, and its numbered loads drop the empty one at once.
        target.setSource(MappingSource::placeholder());
    }
    target.setProperty(stampProperty, stamp);
    target.setSource(source);
}
