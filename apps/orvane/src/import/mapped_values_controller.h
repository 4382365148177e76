#pragma once

#include "import/column_mapping.h"
#include "import/imported_cells.h"
#include "import/value_mapping.h"

#include <general_entities/data_value.h>
#include <local_data/mapping_source.h>
#include <qor_core_support/change_notifier.h>

#include <QCoro/QCoroTask>

#include <QList>
#include <QString>

#include <functional>

class EntityValueMapsManager;

/// The value mapping of one mapped field: the distinct raw texts of its column with their rows,
/// the choices stored for the source bound again, the open ones pre-filled with the best
/// candidate, and every choice the user makes, stored for the next import of the source.
class MappedValuesController : public ChangeNotifier
{
    Q_OBJECT
public:
    /// Each callback is asked again at every use, so the controller follows the user's column
    /// changes and the latest read of the source. `store` must outlive the controller.
    MappedValuesController(std::function<ColumnMapping()> columnMapping,
        std::function<ImportedCellsPointer()> importedValues, std::function<MappingSource()> source,
        std::function<bool()> isLoading, EntityValueMapsManager *store, QObject *parent = nullptr);
    ~MappedValuesController() override;

    /// The candidate a raw text stands for; set by the owner right after construction. Until
    /// then every text gives DataValue::empty().
    std::function<DataValue(const QString &text)> getEntityDataValue;
    /// Optional: awaited before a load first asks getEntityDataValue, so the candidates can be
    /// made ready off the interface thread.
    std::function<QCoro::Task<>()> prepareEntityDataValues;
    /// Optional: why the source's file could not be read, empty while it could. A field whose
    /// file could not be read is never valid: its empty list stands for no values read, not for
    /// every value mapped.
    std::function<QString()> sourceReadError;

    [[nodiscard]] QString fieldName() const;
    [[nodiscard]] QString columnName() const;
    [[nodiscard]] ColumnMapping columnMapping() const;
    [[nodiscard]] bool isAssigned() const;
    [[nodiscard]] bool isNotSetUp() const;
    [[nodiscard]] bool isStringMap() const;
    [[nodiscard]] bool isValueMap() const;
    [[nodiscard]] bool isDateMap() const;
    [[nodiscard]] bool isGroupingVariable() const;
    [[nodiscard]] bool hasDetails() const;
    /// The file is being read, the field has no column, a reload runs, or the values of a
    /// mapped column are not loaded (yet) for the column and the cells as they are now.
    [[nodiscard]] bool isImportingValues() const;
    /// Not while importing, nor while the source's file could not be read; else every value
    /// mapping is valid (always for a group-by or text column).
    [[nodiscard]] bool isValid() const;
    /// A copy of the value mappings, in list order.
    [[nodiscard]] QList<ValueMapping> valueMappings() const;
    /// The number of distinct data rows of the source's sheets that hold the field's column.
    [[nodiscard]] qsizetype importedEntries() const;
    /// The values pre-filled with a suggested entity that the user has neither confirmed,
    /// changed nor ignored, for a field whose values stand for entities (entity id, enum value);
    /// 0 for any other. A suggestion counts as mapped (see isValid()), yet it is a guess the user
    /// should look at.
    [[nodiscard]] qsizetype prefilledCount() const;
    /// Why the last load ended without binding the stored choices (the store could not be
    /// read); empty once a load starts and after a good load.
    [[nodiscard]] const QString &loadError() const;
    /// What the user's work asked to store that could not be stored, and why, in the user's
    /// words: the suggestions of the last load not stored, and the choices whose store failed
    /// (those show what is stored again). Empty once everything asked for is stored.
    [[nodiscard]] QString storeError() const;
    /// Stores again each choice whose store failed and that the user has not changed since,
    /// and loads the values again when suggestions were not stored, which stores them.
    void retryStore();
    /// The mapping of exactly that raw text, else ValueMapping::placeholder().
    [[nodiscard]] ValueMapping getMappedValue(const QString &rawValue) const;
    /// Counts the changes of the value mappings that a build reads (a choice of another
    /// entity, an ignore, an edit begun, a load), so that what was built from them can tell
    /// whether it is still current. Confirming a suggestion binds nothing new and counts none.
    [[nodiscard]] quint64 changeCount() const;

    /// Builds the list, binds the stored choices, pre-fills, then ends loading and notifies.
    /// When the stored choices cannot be read it ends loading there, with loadError().
    [[nodiscard]] QCoro::Task<> loadValues();
    /// Unless the file is being read, the field has no column or a load for the column and
    /// cells as they are now runs: marks loading, notifies and starts loadValues (which takes
    /// the place of a load under way for other cells or another column).
    void reloadValues();
    /// The last load, running or ended, was for the column and the file's cells as they are
    /// now. False before the first load.
    [[nodiscard]] bool isLoadedForCurrentColumn() const;
    /// reloadValues, unless isLoadedForCurrentColumn(). Views call it whenever they are built
    /// again; a reload reads the stored choices and would undo one still being stored, so it
    /// happens only when the column or the file changed.
    void reloadIfOutdated();
    /// Marks loading and starts loadValues without waiting: the first load, so that until its
    /// values are there the controller counts as importing, never as valid with no values.
    void startLoading();
    void setSelectedValue(const ValueMapping &mapping, const DataValue &value);
    void ignoreValue(const ValueMapping &mapping);
    void editValue(const ValueMapping &mapping);
    /// Ends the editing of `rawValue` without an entity: the value shows what it held before
    /// editValue() again. Nothing when the value is not being edited.
    void cancelEditing(const QString &rawValue);

    /// Views that observe the controller call this; it leaves the controller alive.
    void dispose() override;
    /// Only the owner ends the controller.
    void dispose(bool isForced);

private:
    /// Shows the user's choice and stores it; when the store fails the value shows what it
    /// held before again, and storeError() tells why.
    void applyChoice(const ValueMapping &choice);
    void choiceNotStored(
        const ValueMapping &choice, const ValueMapping &before, const QString &reason);
    /// At the end of a load: starts another one when the column or the cells changed while it
    /// ran; true when it did.
    bool loadAgainIfOutdated();

    struct LoadRun;
    // The steps of loadValues, in order. Each tells whether the load goes on: false when it
    // went stale (the controller may be gone then) or ended in the step.
    QCoro::Task<bool> listValues(LoadRun &run);
    QCoro::Task<bool> prepareCandidates(LoadRun &run);
    /// Ends the load when the stored choices cannot be read.
    QCoro::Task<bool> readStoredChoices(LoadRun &run);
    QCoro::Task<bool> bindStoredChoices(LoadRun &run);
    /// Pre-fills a value without a stored row of its own from a stored choice of the same
    /// text in other letters.
    QCoro::Task<bool> suggestFromOtherLetterCase(LoadRun &run);
    QCoro::Task<bool> prefillOpenValues(LoadRun &run);
    QCoro::Task<bool> storePrefilled(LoadRun &run);

    struct Private;
    std::unique_ptr<Private> d;
};
