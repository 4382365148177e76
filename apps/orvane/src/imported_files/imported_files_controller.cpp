/*
 * Keeps the imported files and their mapping sources in memory, loads them from the local store
 * and writes changes back. Storing a drop and setting a damaged store aside refuse to start while
 * _isLoading is set, and set it themselves. Listeners are told when the state has changed, and
 * _storeError carries the text of a failure to the screen. As the controller may be destroyed
 * while a coroutine waits, its coroutines hold a QPointer to it and check that before touching a
 * member again.
 */
#include "imported_files/imported_files_controller.h"

#include "imported_files_log_p.h"

#include <local_data/database_manager.h>
#include <local_data/imported_files_manager.h>
#include <local_data/local_store_exception.h>
#include <local_data/mapping_sources_manager.h>
#include <qor_core_support/detach.h>

#include <QPointer>

#include <exception>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcImportedFiles, "orvane.imported_files")

namespace {
const QString newSourceNumber = u"new"_s;
}

ImportedFilesController::ImportedFilesController(QObject *parent)
    : ChangeNotifier(parent)
    , _filesManager(std::make_unique<ImportedFilesManager>())
    , _sourcesManager(std::make_unique<MappingSourcesManager>())
{
    detach(initialize());
}

ImportedFilesController::~ImportedFilesController() = default;

namespace {

/// The store's own account of why it failed, else the error's text.
QString reasonOf(const std::exception_ptr &failure)
{
    // failure must not be null. Rethrowing is the way to get at the exception behind the pointer;
    // one that is no std::exception has no text to show and ends as "unknown error".
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &e) {
        return ADatabaseManager::failureReason(e);
    } catch (...) { }
    return u"unknown error"_s;
}

/// Opens the manager's table. A failure is only logged: the manager tries the open again at
/// its first read.
QCoro::Task<> openTableLogged(ADatabaseManager &manager, const char *what)
{
    try {
        auto opening = manager.initDataBase();
        co_await std::move(opening);
    } catch (const std::exception &e) {
        qCWarning(lcImportedFiles, "opening %s failed: %s", what, e.what());
    }
}

} // namespace

// Opens both tables, reads both lists, then publishes them together. A failed read ends in
// _storeError, not in a thrown exception, since the constructor starts this without waiting for
// the outcome.
QCoro::Task<> ImportedFilesController::initialize()
{
    QPointer<ImportedFilesController> self(this);
    std::exception_ptr failure;
    try {
        // A manager whose open failed tries it again at its first read, so a store that was
        // locked for a moment still loads.
        co_await openTableLogged(*_filesManager, "the imported files");
        if (!self)
            co_return;
        co_await openTableLogged(*_sourcesManager, "the mapping sources");
        if (!self)
            co_return;
        auto loadingFiles = _filesManager->importedFiles();
        QList<ImportedFile> files = co_await std::move(loadingFiles);
        if (!self)
            co_return;
        auto loadingSources = _sourcesManager->sources();
        QList<MappingSource> sources = co_await std::move(loadingSources);
        if (!self)
            co_return;
        // Together: a file listed before its source is known opened the column mapping with
        // no source when it was tapped at once.
        _importedFiles = std::move(files);
        _sources = std::move(sources);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        // Shown in place of the list: an empty list would say that nothing was ever dropped.
        _storeError = u"The list of files could not be read: "_s + reasonOf(failure);
        qCWarning(lcImportedFiles, "%ls", qUtf16Printable(_storeError));
    } else if (_filesManager->isReadOnly() || _sourcesManager->isReadOnly()) {
        // Told before a drop is refused: the list shows, but nothing can join it.
        _storeError = u"Files cannot be added: "_s + ADatabaseManager::readOnlyReason();
        qCWarning(lcImportedFiles, "%ls", qUtf16Printable(_storeError));
    }
    // Reached after a failure too; otherwise acceptFiles() and setDamagedStoreAside() would go on
    // refusing.
    _isLoading = false;
    notifyListeners();
}

bool ImportedFilesController::storeIsDamaged() const
{
    return _filesManager->openFailedOnDamage() || _sourcesManager->openFailedOnDamage();
}

QCoro::Task<> ImportedFilesController::setDamagedStoreAside()
{
    if (_isLoading || !storeIsDamaged())
        co_return;
    _isLoading = true;
    notifyListeners();
    QPointer<ImportedFilesController> self(this);
    QString copy;
    QString reason;
    try {
        copy = co_await ADatabaseManager::setStoreAside();
    } catch (const std::exception &e) {
        reason = ADatabaseManager::failureReason(e);
    }
    if (!self)
        co_return;
    // An empty name stands for failure: copy stays empty when setStoreAside() throws. The lists
    // are then left as they were, and loading is released so that another try is possible.
    if (copy.isEmpty()) {
        _storeError = u"The damaged store could not be set aside: "_s + reason;
        qCWarning(lcImportedFiles, "%ls", qUtf16Printable(_storeError));
        _isLoading = false;
        notifyListeners();
        co_return;
    }
    _storeError.clear();
    _storeNotice
        = u"The damaged store was set aside as %1; a new, empty store is in use."_s.arg(copy);
    // What was loaded belongs to the store just set aside. _isLoading stays set until initialize()
    // has read the new store, clears it and tells the listeners.
    _importedFiles.clear();
    _sources.clear();
    _selectedFile = ImportedFile::placeholder();
    co_await initialize();
}

// files is taken by value, so the coroutine owns the list however long it waits. A call while
// loading ends at once, and its files are not kept for later.
QCoro::Task<> ImportedFilesController::acceptFiles(QList<XFile> files)
{
    if (_isLoading)
        co_return;
    _isLoading = true;
    notifyListeners();

    QPointer<ImportedFilesController> self(this);
    std::exception_ptr failure;
    // storeDroppedFiles() writes the name of the file in hand here, so the message below can name
    // it after an exception.
    _storingFileName.clear();
    try {
        auto storing = storeDroppedFiles(std::move(files));
        co_await std::move(storing);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        _storeError = u"\"%1\" could not be stored. %2"_s.arg(_storingFileName, reasonOf(failure));
        qCWarning(lcImportedFiles, "%ls", qUtf16Printable(_storeError));
    } else {
        _storeError.clear();
    }
    // Also after a failure: the files stored so far are shown, and a failed drop must not
    // leave the screen refusing every later one.
    try {
        auto reloading = _filesManager->importedFiles();
        QList<ImportedFile> stored = co_await std::move(reloading);
        if (!self)
            co_return;
        _importedFiles = std::move(stored);
    } catch (const std::exception &e) {
        // The controller may have gone during the wait that threw, so this path needs the check as
        // well.
        if (!self)
            co_return;
        qCWarning(lcImportedFiles, "reading the imported files again failed: %s", e.what());
    }
    _isLoading = false;
    notifyListeners();
    // Only now, with the list read again and loading released, does the caller get the failure.
    if (failure)
        std::rethrow_exception(failure);
}

// Stores in two passes: first each dropped file as it is, then a source number for each file that
// filteredFiles() returns. An exception ends the run at the file in hand and passes to
// acceptFiles().
QCoro::Task<> ImportedFilesController::storeDroppedFiles(QList<XFile> files)
{
    QPointer<ImportedFilesController> self(this);
    for (const XFile &file : files) {
        const ImportedFile dropped = ImportedFile::fromXFile(file);
        _storingFileName = dropped.fileName();
        auto storing = _filesManager->persist(dropped);
        co_await std::move(storing);
        if (!self)
            co_return;
    }
    auto fetching = _filesManager->filteredFiles();
    const QList<ImportedFile> unassigned = co_await std::move(fetching);
    if (!self)
        co_return;
    for (const ImportedFile &file : unassigned) {
        _storingFileName = file.fileName();
        auto finding = findSourceNumber(file);
        const QString number = co_await std::move(finding);
        if (!self)
            co_return;
        auto storing = _filesManager->persist(ImportedFile::withChanges(file, number));
        co_await std::move(storing);
        if (!self)
            co_return;
    }
}

// A source with the file's exact name and a number is reused; otherwise a new one is made, stored
// and returned by number. The loops over _sources finish before the first wait, because the list
// may be replaced during one.
QCoro::Task<QString> ImportedFilesController::findSourceNumber(ImportedFile file)
{
    for (const MappingSource &source : std::as_const(_sources)) {
        if (source.name() == file.fileName() && !source.number().isEmpty())
            co_return source.number();
    }
    // One past the highest number, not the count: after a source is gone from the table the
    // count would hand out a number still in use.
    qint64 highest = 0;
    // With sources "1", "3" and "x7", the last is no number and is skipped, the highest is 3 and
    // the new number is "4". Without any numbered source it is "1".
    for (const MappingSource &source : std::as_const(_sources)) {
        bool isNumber = false;
        const qint64 number = source.number().toLongLong(&isNumber);
        if (isNumber)
            highest = std::max(highest, number);
    }
    const QString number = QString::number(highest + 1);

    QPointer<ImportedFilesController> self(this);
    auto storing = _sourcesManager->persist(MappingSource::fromImportedFile(number, file));
    co_await std::move(storing);
    if (!self)
        co_return number;
    auto reloading = _sourcesManager->sources();
    QList<MappingSource> sources = co_await std::move(reloading);
    // Lets a second file of the same name in this drop reuse the source just made, and a file of
    // another name get the next number.
    if (self)
        _sources = std::move(sources);
    co_return number;
}

MappingSource ImportedFilesController::getSource(const ImportedFile &file) const
{
    for (const MappingSource &source : _sources) {
        if (source.number() == file.sourceNumber())
            return source;
    }
    return MappingSource::placeholder();
}

MappingSource ImportedFilesController::sourceToRead(const ImportedFile &file) const
{
    const MappingSource source = getSource(file);
    // An empty source is passed on as it is. Otherwise only the path is replaced: files of the
    // same name share a source, but each is read from its own path.
    if (!source.isNotEmpty())
        return source;
    return MappingSource(source.id(), source.number(), source.name(), source.fileType(),
        file.path(), source.state());
}

QList<DataValue> ImportedFilesController::getSources(const ImportedFile &file) const
{
    QList<DataValue> values;
    // The "new" entry comes first, so the dropdown has a row even when no source has the file's
    // type.
    values.append(DataValue(newSourceNumber, file.fileName(), file.fileName(), false));
    for (const MappingSource &source : _sources) {
        if (source.fileType() == file.fileType())
            values.append(DataValue(source.number(), source.name(), source.name(), false));
    }
    return values;
}

void ImportedFilesController::setSelectedFile(const ImportedFile &file)
{
    _selectedFile = file;
    notifyListeners();
}

qsizetype ImportedFilesController::indexOf(const ImportedFile &file) const
{
    for (qsizetype i = 0; i < _importedFiles.size(); ++i) {
        if (_importedFiles.at(i).id() == file.id())
            return i;
    }
    return -1;
}

void ImportedFilesController::updateSourceName(const ImportedFile &file, const QString &identifier)
{
    const MappingSource *chosen = nullptr;
    for (const MappingSource &source : std::as_const(_sources)) {
        if (source.number() == identifier) {
            chosen = &source;
            break;
        }
    }
    // "new" names no source: the file keeps the one it has.
    if (!chosen)
        return;
    const qsizetype index = indexOf(file);
    if (index < 0)
        return;
    // Built from the list's own entry, not from the caller's copy, which may hold an older state
    // of the file.
    const ImportedFile changed
        = ImportedFile::withChanges(_importedFiles.at(index), chosen->number());
    QPointer<ImportedFilesController> self(this);
    // The callback may run after this method has returned, hence the guarded pointer and the copy
    // of the file.
    detach(_filesManager->persist(changed), [self, changed](std::exception_ptr failure) {
        if (!self)
            return;
        self->_storeError = u"The stored mapping of \"%1\" could not be changed. %2"_s.arg(
            changed.fileName(), reasonOf(failure));
        qCWarning(lcImportedFiles, "%ls", qUtf16Printable(self->_storeError));
        self->notifyListeners();
    });
    // Shown without waiting for the store; a later failure is reported through _storeError.
    _importedFiles[index] = changed;
    notifyListeners();
}

void ImportedFilesController::deleteFile(const ImportedFile &file)
{
    const qsizetype index = indexOf(file);
    if (index < 0)
        return;
    // The id is read before the listeners are told, as file may be a reference into a card that
    // goes away with the entry.
    detach(_filesManager->deleteImportedFile(file.id()));
    _importedFiles.removeAt(index);
    notifyListeners();
}

QString ImportedFilesController::routeFor(const MappingSource &source)
{
    // Every state but mapped goes to /settings, and so would a newly added one.
    return source.state() == MappingSourceStates::mapped ? u"/ingested_data"_s : u"/settings"_s;
}
