#pragma once

#include "reader/data/imported_transaction.h"

#include <a_qor_package/package_controller.h>
#include <general_entities/display_content.h>
#include <local_data/mapping_progress.h>
#include <qor_entities/transaction.h>

#include <QCoro/QCoroTask>

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AppSettingsModelInterface;
class ColumnMappingsController;
class FieldsController;
class TransactionClient;

/// The validation viewer's paged controller. Pages: 0 the mapping progress, 1 the groups,
/// 2 the active group beside its candidates, 3 the chosen server shipment (the remote match)
/// compared with the group. It keeps one import per group that was asked for, runs the pages'
/// actions and stores each group's outcome through the fields controller.
///
/// A remote match always belongs to the active group: opening another group clears it unless
/// that group brings its own (exactly one candidate, or its stored shipment once uploaded).
class TransactionsViewerController final : public QorPackageController<ImportedTransaction *>
{
    Q_OBJECT
public:
    using GetColumnMappingsController = std::function<ColumnMappingsController *()>;
    using GetFieldsController = std::function<FieldsController *()>;
    /// The server client of a new import; by default each import makes its own from the token.
    using ClientFactory = std::function<std::shared_ptr<TransactionClient>(qsizetype groupIndex)>;
    using Translate = ImportedTransaction::Translate;

    enum Pages { mappingPage = 0, groupsPage = 1, candidatesPage = 2, comparisonPage = 3 };

    TransactionsViewerController(GetColumnMappingsController getColumnMappingsController,
        GetFieldsController getFieldsController, const QString &sessionToken,
        QObject *parent = nullptr);
    ~TransactionsViewerController() override;
    Q_DISABLE_COPY_MOVE(TransactionsViewerController)

    /// The current page's action names: all, or only the first. None while the pages settle.
    [[nodiscard]] QStringList getActions(bool all) const;
    [[nodiscard]] bool canDoAction(const QString &name) const;
    QCoro::Task<> executeAction(QString name);
    /// 4 with a remote match, 3 with an active group, else 2.
    [[nodiscard]] int getPageCount() const;

    /// The active group's import, or an empty import that never queries.
    [[nodiscard]] ImportedTransaction *activeImport();
    /// The group's import, built on first use and kept while the group is on screen, opened,
    /// querying or among the keptImports built last, and until a value choice changes. While the
    /// fields' values load it is the empty import, and nothing is kept: the group is built once
    /// they have loaded, and the controller notifies then.
    [[nodiscard]] ImportedTransaction *getImported(qsizetype index);
    /// The group's import when it was built; nullptr else. Never builds one.
    [[nodiscard]] ImportedTransaction *findImported(qsizetype index) const;
    /// The user taps a group's row.
    QCoro::Task<> showDetailPage(qsizetype index);
    /// The user taps a candidate.
    void setRemoteMatch(const Transaction &transaction);

    /// Whether the comparison holds work that a move of the viewer would drop, and what
    /// settles it before the move: true to go on (saved or dropped), false to stay.
    using HasUnsavedWork = std::function<bool()>;
    using SettleUnsavedWork = std::function<QCoro::Task<bool>()>;
    /// Every move of the viewer off the active group's comparison (a back, an action, another
    /// group or candidate) asks `settle` first while `hasUnsaved` says so.
    void setUnsavedWork(HasUnsavedWork hasUnsaved, SettleUnsavedWork settle);
    /// The comparison tells whether the chosen shipment could not be loaded: its validation is
    /// not offered then, since nothing of it is known.
    void setComparisonFailed(bool failed);
    [[nodiscard]] bool comparisonFailed() const { return _comparisonFailed; }
    /// Why the active group's validation or ignoring could not be stored, in the user's words;
    /// empty once a later store succeeds or the comparison is left.
    [[nodiscard]] const QString &storeFailure() const { return _storeFailure; }
    /// The user's back inside the viewer: the comparison goes back to the candidates, they to
    /// the groups, the groups to the mapping progress. False on the first page, which the
    /// viewer leaves.
    bool goBack();
    /// The group's import, when it was built, asks the server for its candidates again.
    void refreshCandidates(qsizetype index);

    [[nodiscard]] const Transaction &remoteMatch() const { return _remoteMatch; }
    [[nodiscard]] qsizetype activeIndex() const { return _activeIndex; }
    [[nodiscard]] const QString &sessionToken() const { return _sessionToken; }
    /// The imports kept now, in the order of building.
    [[nodiscard]] const std::vector<std::unique_ptr<ImportedTransaction>> &
    importedTransactions() const
    {
        return _importedTransactions;
    }
    /// How many imports were built in all, those let go included.
    [[nodiscard]] qsizetype importsBuilt() const { return _importsBuilt; }
    /// Imports of groups neither on screen nor opened are let go, oldest first, past this many:
    /// each holds its built transaction, unique ids included, and its candidates.
    static constexpr qsizetype keptImports = 200;

    /// The number of groups.
    [[nodiscard]] qsizetype elementsCount() const;
    /// The columns of the group list, the import card and the candidate table.
    [[nodiscard]] QList<DisplayContent> buildContentData() const;
    [[nodiscard]] QString getElementFieldValue(
        qsizetype index, const QString &fieldName, const Translate &translate);
    [[nodiscard]] QColor getElementFieldColor(
        const AppSettingsModelInterface &settings, qsizetype index, const QString &fieldName);
    /// The id read as a decimal number; 0 when it is none.
    [[nodiscard]] int matchElementIdToIndex(const QString &id) const override;

    /// The group list tells which rows are on screen (inclusive; first > last for none), so
    /// that imports scrolled away before their turn do not query.
    void setVisibleGroups(qsizetype first, qsizetype last);
    [[nodiscard]] CandidateQueryQueue &queryQueue() { return _queryQueue; }
    void setClientFactory(ClientFactory factory) { _clientFactory = std::move(factory); }

    void dispose() override;

private:
    /// The one gate of every move that leaves the comparison: true once nothing unsaved
    /// stands in its way.
    QCoro::Task<bool> mayLeaveComparison();
    [[nodiscard]] bool hasUnsavedWork() const;
    QCoro::Task<> showDetailPageNow(qsizetype index);
    QCoro::Task<> setRemoteMatchAfterAsking(Transaction transaction);
    QCoro::Task<> goBackAfterAsking();
    bool goBackNow();
    [[nodiscard]] bool valuesAreLoading() const;
    /// Notifies, and ends the wait of a tap, once the fields' values have loaded.
    void watchValuesLoading();
    void checkValuesLoaded();
    void stopWatchingValues();
    void endValuesWait();
    void letGoOfOldImports();
    void letGoOfOutdatedImports();
    void resetRemoteMatch();
    /// Stores the active group's outcome ("validated", "ignored"): true once stored; else
    /// storeFailure() tells why and the failure is thrown on.
    QCoro::Task<bool> storeProgress(MappingProgress progress, QString outcome);
    void dropCandidateEverywhere(const QString &transactionId);

    GetColumnMappingsController _getColumnMappingsController;
    GetFieldsController _getFieldsController;
    QString _sessionToken;
    ClientFactory _clientFactory;
    CandidateQueryQueue _queryQueue;

    std::vector<std::unique_ptr<ImportedTransaction>> _importedTransactions;
    QHash<qsizetype, ImportedTransaction *> _importsByIndex;
    qsizetype _importsBuilt = 0;
    // The fields' value changes the kept imports were built from.
    quint64 _builtFromChanges = 0;
    // Set while the fields' values load; completed once they have.
    std::optional<Completion> _valuesLoaded;
    QMetaObject::Connection _fieldsWatch;
    QTimer _valuesLoadedPoll;
    std::unique_ptr<ImportedTransaction> _placeholderImport;
    qsizetype _activeIndex = -1;
    Transaction _remoteMatch;
    // Counts the taps, so that a tap whose lookups end after a later tap changes nothing.
    quint64 _openNumber = 0;
    HasUnsavedWork _hasUnsaved;
    SettleUnsavedWork _settleUnsaved;
    // While the question is open, another way out waits for nothing: it is dropped.
    bool _isSettling = false;
    bool _comparisonFailed = false;
    QString _storeFailure;
    qsizetype _visibleFirst = 0;
    qsizetype _visibleLast = -1;
};
