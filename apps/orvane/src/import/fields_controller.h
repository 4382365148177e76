#pragma once

#include "import/column_mapping.h"
#include "import/imported_cells.h"
#include "import/item_contents_builder.h"
#include "import/transaction_builder.h"
#include "import/value_mapping.h"

#include <local_data/entity_value_maps_manager.h>
#include <local_data/mapping_progress.h>
#include <local_data/mapping_progress_manager.h>
#include <local_data/mapping_source.h>
#include <qor_core_support/change_notifier.h>

#include <QCoro/QCoroTask>

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class AnImportWorker;
class AppDataModelInterface;
class EntityFieldsValuesMapper;
class MappedValuesController;

/// The value-mapping and transaction side of an import: reads every cell of the current
/// source once, owns one value-mapping controller per field anyone asks for, defines the row
/// groups (one per distinct value of the group-by field, in first-occurrence order), builds a
/// group's transaction and keeps each group's progress in the local store.
class FieldsController : public ChangeNotifier
{
    Q_OBJECT
public:
    /// `mapper` must outlive the controller. The getters are asked at every use.
    FieldsController(std::function<AppDataModelInterface *()> appData,
        std::function<ColumnMappings()> columnMappings, EntityFieldsValuesMapper &mapper,
        QObject *parent = nullptr);
    ~FieldsController() override;

    /// Takes a source with another number and starts reading its cells; the same number is
    /// ignored.
    void setSource(const MappingSource &source);
    /// Reads the current source's cells again, as after the user put its file back.
    void reloadSource();

    /// The field's value controller, made (and loaded when its column is mapped) on first use.
    /// Stays the field's controller for the controller's life.
    [[nodiscard]] MappedValuesController *getValuesController(
        const QString &fieldName, EntityTypes entityType);
    /// The field's column mapping, else the placeholder.
    [[nodiscard]] ColumnMapping getMappedColumn(
        const QString &fieldName, EntityTypes entityType) const;
    [[nodiscard]] ColumnMappings columnMappings() const;
    /// The value controllers in the order they were made.
    [[nodiscard]] QList<MappedValuesController *> valueControllers() const;

    /// The row groups: the value mappings of the group-by field.
    [[nodiscard]] QList<ValueMapping> content();
    [[nodiscard]] qsizetype contentLength();
    /// The transaction of the group at `index`.
    [[nodiscard]] Transaction buildTransaction(qsizetype index);
    /// What the build `built` of the group at `index` could not take from its rows (see
    /// TransactionBuilder::readingOf); nothing for no such group.
    [[nodiscard]] GroupReading readingOf(qsizetype index, const Transaction &built);
    /// The rows of the group at `index` whose quantity cell is empty: their lines carry no
    /// quantity, which the line itself cannot tell from a count of 0. 0 without a quantity
    /// column or such a group.
    [[nodiscard]] qsizetype rowsWithoutQuantity(qsizetype index);

    /// The stored progress of the group at `index`; a new one is stored first when the group
    /// has none. Two lookups of one group under way together store one record.
    [[nodiscard]] QCoro::Task<MappingProgress> getMappingProgress(qsizetype index);
    /// The first stored progress of the current source for that shipment, else a placeholder.
    [[nodiscard]] QCoro::Task<MappingProgress> getTransactionMapping(const QString &entityId);
    [[nodiscard]] QCoro::Task<> persistMappingProgress(const MappingProgress &progress);

    /// Not while the file is read, nor after a read that failed, nor without value controllers;
    /// else every controller of a mapped field is valid.
    [[nodiscard]] bool mappingComplete() const;
    /// The file is being read, or a value controller of a mapped field is loading its values:
    /// a transaction built now would read choices that are not bound yet.
    [[nodiscard]] bool valuesAreLoading() const;
    /// Grows with every change of any field's value mappings that a build reads (see
    /// MappedValuesController::changeCount), and when a value controller is made.
    [[nodiscard]] quint64 valueChanges() const;
    /// The position of the first value controller of a mapped field that is not valid; -1.
    [[nodiscard]] int invalidValuesIndex() const;

    [[nodiscard]] EntityFieldsValuesMapper &mapper() const { return _mapper; }
    [[nodiscard]] const MappingSource &source() const { return _source; }
    [[nodiscard]] ImportedCellsPointer importedValues() const { return _importedValues; }
    [[nodiscard]] bool isLoadingFromFile() const { return _isLoadingFromFile; }
    /// Both tables of the controller are open (until then reads give nothing and writes are
    /// lost).
    [[nodiscard]] bool storesAreReady() const
    {
        return _valuesMapManager.dbIsReady() && _mappingProgressManager.dbIsReady();
    }
    /// Why the last read of the source gave no cells; empty after a good read.
    [[nodiscard]] const QString &loadError() const { return _loadError; }

    void dispose() override;

Q_SIGNALS:
    /// A value controller was made. Making one is no change of the controller and does not
    /// notify, but whatever counts the controllers (mappingComplete()) may read otherwise now.
    void valuesControllerMade(MappedValuesController *controller);

private:
    void initialize();
    [[nodiscard]] QCoro::Task<> importFieldValues(MappingSource source, quint64 readNumber);
    void setImportedValues(ImportedValues values, quint64 readNumber);
    void endRead(const QString &error, quint64 readNumber);
    /// After a read: the value controllers of mapped fields load the new cells.
    void reloadOutdatedValues();
    [[nodiscard]] MappedValuesController *buildValuesController(
        const QString &fieldName, EntityTypes entityType);
    [[nodiscard]] QCoro::Task<MappingProgress> findOrCreateProgress(
        QString externalId, QString sourceNumber);

    std::function<AppDataModelInterface *()> _appData;
    std::function<ColumnMappings()> _columnMappings;
    EntityFieldsValuesMapper &_mapper;

    struct FieldKey
    {
        QString fieldName;
        EntityTypes entityType;
        friend bool operator==(const FieldKey &, const FieldKey &) = default;
    };
    friend size_t qHash(const FieldKey &key, size_t seed)
    {
        return qHashMulti(seed, key.fieldName, int(key.entityType));
    }
    struct ValueControllerEntry
    {
        FieldKey key;
        std::unique_ptr<MappedValuesController> controller;
    };
    std::vector<ValueControllerEntry> _valueControllers;
    [[nodiscard]] bool countsForCompletion(const FieldKey &key) const;
    QHash<FieldKey, MappedValuesController *> _valueControllersByField;

    ImportedCellsPointer _importedValues;
    bool _isLoadingFromFile = false;
    QString _loadError;
    EntityValueMapsManager _valuesMapManager;
    MappingProgressManager _mappingProgressManager;
    MappingSource _source = MappingSource::placeholder();
    std::unique_ptr<AnImportWorker> _worker;
    // Counts the reads started; only the newest read's cells are taken.
    quint64 _readNumber = 0;
    std::unique_ptr<ItemContentsBuilder> _itemContentsBuilder;
    std::unique_ptr<TransactionBuilder> _transactionBuilder;

    // Progress lookups under way, by source number and group value, so that two lookups of one
    // group share one answer.
    struct PendingProgress;
    QHash<QString, std::shared_ptr<PendingProgress>> _pendingProgress;
};
