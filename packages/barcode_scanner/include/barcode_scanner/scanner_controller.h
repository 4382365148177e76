#pragma once

#include <qor_core_support/change_notifier.h>
#include <qor_core_support/completion.h>

#include <QCoro/QCoroTask>

#include <QColor>
#include <QSet>
#include <QStringList>

#include <chrono>
#include <functional>

namespace barcode_scanner {

/// The model of one scanner view: its colours, the stored list of codes seen, and what happens
/// to each batch of new codes from the worker. It belongs to the host that made it; the view
/// never disposes it.
///
/// Stores run one at a time: the codes of batches that arrive while a store runs are merged
/// into the next store, and each batch waits for the store that holds its codes before it
/// reaches onCodes. No store starts before the first load has ended, so an early batch cannot
/// overwrite the stored list with its own codes alone.
class ScannerController final : public ChangeNotifier
{
    Q_OBJECT
public:
    using LoadCodes = std::function<QCoro::Task<QStringList>()>;
    using CodesCallback = std::function<void(const QStringList &)>;
    using SaveCodes = std::function<QCoro::Task<>(const QStringList &)>;
    using Hook = std::function<void()>;

    static constexpr std::chrono::milliseconds flashDuration {300};
    static constexpr std::chrono::milliseconds sweepDuration {2000};

    /// Starts loading the stored codes at once.
    ScannerController(QColor primaryColor, QColor highlightColor, LoadCodes loadCodes,
        CodesCallback onCodes, SaveCodes saveCodes, Hook onDetected, QObject *parent = nullptr);
    ~ScannerController() override;
    Q_DISABLE_COPY_MOVE(ScannerController)

    [[nodiscard]] const QColor &primaryColor() const { return _primaryColor; }
    [[nodiscard]] const QColor &highlightColor() const { return _highlightColor; }
    /// The stored codes as last loaded; empty until the first load has ended.
    [[nodiscard]] const QStringList &codesList() const { return _codesList; }
    [[nodiscard]] bool isLoaded() const { return _loaded.isCompleted(); }

    /// One batch from the worker: flashes, reports the detection, stores the codes the stored
    /// list lacks, then hands the whole batch to onCodes unless disposed meanwhile.
    QCoro::Task<> updateCodesList(QStringList codes);
    /// Stores `codes` and reloads the stored list.
    QCoro::Task<> updateCashedCodes(QStringList codes);

    // Installed by the overlay views while they live; each does nothing until then.
    void setHighlightCrossHairs(Hook hook);
    void setHighlightSearchBar(Hook hook);
    void setToggleScanningBar(Hook hook);
    void highlightCrossHairs() const;
    void highlightSearchBar() const;
    void toggleScanningBar() const;

    void dispose() override;

private:
    QCoro::Task<> init();
    QCoro::Task<> persistScannerCodes(QStringList codes);
    QCoro::Task<> runStores();
    void rebuildKnownCodes();

    QColor _primaryColor;
    QColor _highlightColor;
    LoadCodes _loadCodes;
    CodesCallback _onCodes;
    SaveCodes _saveCodes;
    Hook _onDetected;

    QStringList _codesList;
    // Codes of the stored list and of batches waiting for their store; a hash set, as the list
    // runs into thousands and each batch is checked against all of it.
    QSet<QString> _knownCodes;
    QStringList _unstoredCodes;
    bool _storing = false;
    // Completes when the store that takes the codes now unstored has ended.
    Completion _nextStore;
    Completion _loaded;

    Hook _highlightCrossHairs;
    Hook _highlightSearchBar;
    Hook _toggleScanningBar;
};

} // namespace barcode_scanner
