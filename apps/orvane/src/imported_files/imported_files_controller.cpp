#include "imported_files/imported_files_controller.h"

#include "imported_files_log_p.h"

#include <local_data/imported_files_manager.h>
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

QCoro::Task<> ImportedFilesController::initialize()
{
    QPointer<ImportedFilesController> self(this);
    auto openingFiles = _filesManager->initDataBase();
    co_await std::move(openingFiles);
    if (!self)
        co_return;
    auto openingSources = _sourcesManager->initDataBase();
    co_await std::move(openingSources);
    if (!self)
        co_return;
    auto loadingFiles = _filesManager->importedFiles();
    QList<ImportedFile> files = co_await std::move(loadingFiles);
    if (!self)
        co_return;
    _importedFiles = std::move(files);
    auto loadingSources = _sourcesManager->sources();
    QList<MappingSource> sources = co_await std::move(loadingSources);
    if (!self)
        co_return;
    _sources = std::move(sources);
    _isLoading = false;
    notifyListeners();
}

QCoro::Task<> ImportedFilesController::acceptFiles(QList<XFile> files)
{
    if (_isLoading)
        co_return;
    _isLoading = true;
    notifyListeners();

    QPointer<ImportedFilesController> self(this);
    std::exception_ptr failure;
    try {
        auto storing = storeDroppedFiles(std::move(files));
        co_await std::move(storing);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // Also after a failure: the files stored so far are shown, and a failed drop must not
    // leave the screen refusing every later one.
    auto reloading = _filesManager->importedFiles();
    QList<ImportedFile> stored = co_await std::move(reloading);
    if (!self)
        co_return;
    _importedFiles = std::move(stored);
    _isLoading = false;
    notifyListeners();
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<> ImportedFilesController::storeDroppedFiles(QList<XFile> files)
{
    QPointer<ImportedFilesController> self(this);
    for (const XFile &file : files) {
        auto storing = _filesManager->persist(ImportedFile::fromXFile(file));
        co_await std::move(storing);
        if (!self)
            co_return;
    }
    auto fetching = _filesManager->filteredFiles();
    const QList<ImportedFile> unassigned = co_await std::move(fetching);
    if (!self)
        co_return;
    for (const ImportedFile &file : unassigned) {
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

QCoro::Task<QString> ImportedFilesController::findSourceNumber(ImportedFile file)
{
    for (const MappingSource &source : std::as_const(_sources)) {
        if (source.name() == file.fileName() && !source.number().isEmpty())
            co_return source.number();
    }
    // One past the highest number, not the count: after a source is gone from the table the
    // count would hand out a number still in use.
    qint64 highest = 0;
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
    if (!source.isNotEmpty())
        return source;
    return MappingSource(source.id(), source.number(), source.name(), source.fileType(),
        file.path(), source.state());
}

QList<DataValue> ImportedFilesController::getSources(const ImportedFile &file) const
{
    QList<DataValue> values;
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
    const ImportedFile changed
        = ImportedFile::withChanges(_importedFiles.at(index), chosen->number());
    detach(_filesManager->persist(changed));
    _importedFiles[index] = changed;
    notifyListeners();
}

void ImportedFilesController::deleteFile(const ImportedFile &file)
{
    const qsizetype index = indexOf(file);
    if (index < 0)
        return;
    detach(_filesManager->deleteImportedFile(file.id()));
    _importedFiles.removeAt(index);
    notifyListeners();
}

QString ImportedFilesController::routeFor(const MappingSource &source)
{
    return source.state() == MappingSourceStates::mapped ? u"/ingested_data"_s : u"/settings"_s;
}
