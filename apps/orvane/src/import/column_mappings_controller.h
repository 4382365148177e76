#pragma once

#include "import/column_mapping.h"

#include <local_data/local_enums.h>
#include <local_data/mapping_source.h>
#include <qor_core_support/change_notifier.h>
#include <qor_core_support/completion.h>
#include <qor_core_support/detach.h>
#include <qor_entities/entity_enums.h>
#include <reader/imported_value.h>
#include <reader/worker_types.h>

#include <QCoro/QCoroTask>

#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <stdexcept>

class AnImportWorker;
class EntityFieldMapsManager;
class EntityFieldsValuesMapper;
class MappingSourcesManager;
struct XFile;

/// The text of a single-line field, shared by the field that edits it and the model that
/// reads it. Notifies when the text changes.
class EditableTextModel final : public ChangeNotifier
{
    Q_OBJECT
public:
    using ChangeNotifier::ChangeNotifier;

    [[nodiscard]] const QString &text() const { return _text; }
    void setText(const QString &text);

private:
    QString _text;
};

/// Raised when a header text is not the header of any column of the source's file.
class NumberFormatError final : public std::invalid_argument
{
public:
    explicit NumberFormatError(const QString &message);
};

/// The model behind the column-mapping screen: one column mapping per field the user maps (the
/// mandatory fields always, optional transaction fields on request), the header cells of the
/// source's file as the columns to choose from, the assignments stored per source and restored
/// on the next import, and the source kept mapped or pending by whether every mandatory field
/// has a column.
///
/// Loads are numbered: choosing another source makes every read, restore and validation still
/// under way for the previous one apply nothing, and of several restores of one load only the
/// newest applies its result.
class ColumnMappingsController : public ChangeNotifier
{
    Q_OBJECT
public:
    /// Opens the store and loads the stored sources without waiting. `mapper` must outlive the
    /// controller.
    explicit ColumnMappingsController(EntityFieldsValuesMapper &mapper, QObject *parent = nullptr);
    ~ColumnMappingsController() override;
    Q_DISABLE_COPY_MOVE(ColumnMappingsController)

    [[nodiscard]] EntityFieldsValuesMapper &mapper() const { return _mapper; }
    /// The editable name of the current source; updateSource() stores it.
    [[nodiscard]] EditableTextModel &sourceNameController() { return *_sourceNameController; }
    [[nodiscard]] const QList<TransactionFields> &mandatoryTransactionFields() const;
    [[nodiscard]] const QList<ItemContentsFields> &mandatoryItemContentsFields() const;

    /// The mappings shown, in order. Read afresh at every use: the list is replaced, not kept.
    [[nodiscard]] const ColumnMappings &columnMappings() const { return _columnMappings; }
    [[nodiscard]] const ColumnMapping &activeColumnMapping() const { return _activeColumnMapping; }
    /// The header cells of the source's file, of every sheet in workbook order.
    [[nodiscard]] const ImportedValues &importedValues() const { return _importedValues; }
    [[nodiscard]] const MappingSource &source() const { return _source; }
    /// Every stored source: loaded at start, read again when a source it lacks is chosen
    /// (one stored since), and kept in step with the current source's name and state.
    [[nodiscard]] const QList<MappingSource> &sources() const { return _sources; }
    [[nodiscard]] bool isLoadingFromFile() const { return _isLoadingFromFile; }
    [[nodiscard]] bool isLoadingFromDB() const { return _isLoadingFromDB; }
    [[nodiscard]] bool hasMandatoryMapped() const { return _hasMandatoryMapped; }
    [[nodiscard]] bool hasAllSelectedMapped() const { return _hasAllSelectedMapped; }
    [[nodiscard]] bool isEditing() const { return _isEditing; }
    [[nodiscard]] bool isSelecting() const { return _isSelecting; }
    [[nodiscard]] bool isDraggingImportedValue() const { return _isDraggingImportedValue; }
    /// Why the source's file could not be read ("The file could not be read: <reason>"), or ""
    /// after a successful read and while a new source loads.
    [[nodiscard]] const QString &loadError() const { return _loadError; }
    /// Why the store of the column mappings failed the user (it could not be opened, read or
    /// written), with the store's reason; empty when it did not. A reload clears it.
    [[nodiscard]] const QString &storeError() const { return _storeError; }

    [[nodiscard]] QString activeField() const { return _activeColumnMapping.fieldName(); }
    [[nodiscard]] QString sourceName() const { return _source.name(); }
    /// The header cells whose text is the header of no mapping, in list order.
    [[nodiscard]] ImportedValues availableHeaderValues() const;
    /// The name of the header cell's sheet when the sheets' header rows differ (a sheet feeds
    /// a field only where it has the field's header at the field's column, so the user must
    /// see which sheet a column is from); "" for a workbook of one layout.
    [[nodiscard]] QString sheetNameOf(const ImportedValue &header) const;
    /// The optional transaction fields, in declared order.
    [[nodiscard]] QList<TransactionFields> availableFields() const;
    /// The first mapping of that field and entity type, else ColumnMapping::placeholder().
    [[nodiscard]] ColumnMapping getMapping(const QString &fieldName, EntityTypes entityType) const;
    /// Some mapping has that header.
    [[nodiscard]] bool isMappedColumn(const QString &text) const;
    /// Some transaction mapping has that field name.
    [[nodiscard]] bool hasMapping(const QString &fieldName) const;
    [[nodiscard]] bool isMandatoryField(const QString &fieldName, EntityTypes entityType) const;

    /// Makes `source` current and loads its columns and stored assignments, without waiting;
    /// nothing when it has the current source's number.
    void setSource(const MappingSource &source);
    /// Loads the current source again, as after the user put its file back; without waiting.
    void reloadSource();
    void setActiveMapping(const ColumnMapping &mapping);
    /// Gives the active mapping the column headed `text` and stores it; un-assigns it when
    /// `text` is already its header. Fails with NumberFormatError, changing nothing, when no
    /// header cell carries `text`. Does nothing while no mapping is active.
    [[nodiscard]] QCoro::Task<> toggleActiveMapping(QString text);
    /// Adds the mapping of an optional field and makes it active, or removes it with its stored
    /// assignment. Mandatory transaction fields stay.
    void toggleOptionalMapping(const QString &fieldName, EntityTypes entityType);
    /// Renames the current source from the name text and stores it without waiting.
    void updateSource();
    void toggleSelector();
    void toggleEditing();
    void startDragging();
    void stopDragging();
    /// Back to the mandatory mappings without header cells; restores the stored assignments
    /// without waiting.
    void clearGroupingValues();

    void dispose() override;

private:
    [[nodiscard]] QCoro::Task<> initialize();
    [[nodiscard]] ColumnMappings _buildMandatoryMappings() const;
    [[nodiscard]] QCoro::Task<> _initValues(quint64 load);
    [[nodiscard]] QCoro::Task<> _importGroupingValues(quint64 load, XFile file);
    [[nodiscard]] QCoro::Task<bool> _initWorker(WorkerTypes type, quint64 load);
    [[nodiscard]] QCoro::Task<> _setImportedValues(
        quint64 load, ImportedValues values, QString loadError, QStringList sheetNames = {});
    [[nodiscard]] QCoro::Task<> _loadGroupingValues(quint64 load);
    /// The end of a load: the stored assignments restored, loading over, the source validated.
    [[nodiscard]] QCoro::Task<> _restoreAndValidate(quint64 load);
    [[nodiscard]] QCoro::Task<> _persistMappedFieldsOnMappings();
    void _persistMappedColumn(const ColumnMapping &mapping);
    /// Recomputes hasMandatoryMapped and hasAllSelectedMapped from the mappings.
    void _updateMappedFlags();
    [[nodiscard]] QCoro::Task<> _validateMappings();
    [[nodiscard]] QCoro::Task<ColumnMapping> _persistMapping(ColumnMapping mapping);
    /// Logs a failed detached store operation and shows it through storeError().
    [[nodiscard]] DetachedErrorHandler _storeFailure(const char *operation);
    /// As _storeFailure, for a step of the current load: shown only while no later load began.
    [[nodiscard]] DetachedErrorHandler _loadStepFailure(const char *operation);
    void _noteStoreFailure(const std::exception_ptr &error);

    /// Reads the stored sources again when the current one is not among them.
    void _followSource();
    [[nodiscard]] QCoro::Task<> _reloadSources();
    /// Puts the current source in the place of its stored row in the list.
    void _keepSourceListed();

    void _onHeaderValues(quint64 load, const ImportedValues &values, const QStringList &sheetNames);
    void _onReadFailed(quint64 load, const QString &reason);
    void _replaceWorker(std::unique_ptr<AnImportWorker> worker);
    void _startForLoad(quint64 load, QCoro::Task<> &&task);

    EntityFieldsValuesMapper &_mapper;
    std::unique_ptr<EditableTextModel> _sourceNameController;
    ColumnMappings _columnMappings;
    ColumnMapping _activeColumnMapping = ColumnMapping::placeholder();
    ImportedValues _importedValues;
    // Header text to the column of its first cell, so the first of repeated headers wins;
    // built once per header read.
    QHash<QString, int> _firstColumnByHeader;
    // The sheets' names, kept only when their header rows differ.
    QStringList _sheetNames;
    MappingSource _source = MappingSource::placeholder();
    QList<MappingSource> _sources;
    std::unique_ptr<AnImportWorker> _worker;
    std::unique_ptr<EntityFieldMapsManager> _fieldMapsManger;
    std::unique_ptr<MappingSourcesManager> _sourcesManager;
    bool _isLoadingFromFile = true;
    bool _isLoadingFromDB = true;
    bool _hasMandatoryMapped = false;
    bool _hasAllSelectedMapped = false;
    bool _isEditing = false;
    bool _isSelecting = false;
    bool _isDraggingImportedValue = false;
    // The first read of the sources has ended; a reload before it would race it.
    bool _hasReadSources = false;
    QString _loadError;
    QString _storeError;
    // The last assignment that could not be stored, as storeError() told it.
    QString _assignFailure;

    // The current load (one per source chosen) and the newest restore; work that finds its
    // number outdated applies nothing.
    quint64 _loadNumber = 0;
    quint64 _restoreNumber = 0;
    // Completes when the newest restore has ended; outdated restores wait for it, so whoever
    // awaits a restore sees the assignments that finally apply.
    Completion _newestRestoreDone;
    // The start of the current reader, awaited by the load that made it.
    Completion _readerReady;
};
