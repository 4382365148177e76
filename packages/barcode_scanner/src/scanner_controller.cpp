/*
 * Takes batches of codes, triggers the highlights, stores the codes not yet known and then reports
 * the batch to the host. A single runStores() loop does the saving: it waits for the first load,
 * then saves the list plus the waiting codes round by round, and each batch waits for its own
 * round. The controller can be deleted while a coroutine is suspended, so coroutines check a
 * QPointer before they touch members again.
 */
#include "barcode_scanner/scanner_controller.h"

#include "logging_p.h"

#include <qor_core_support/detach.h>

#include <QPointer>

namespace barcode_scanner {

ScannerController::ScannerController(QColor primaryColor, QColor highlightColor,
    LoadCodes loadCodes, CodesCallback onCodes, SaveCodes saveCodes, Hook onDetected,
    QObject *parent)
    : ChangeNotifier(parent)
    , _primaryColor(std::move(primaryColor))
    , _highlightColor(std::move(highlightColor))
    , _loadCodes(std::move(loadCodes))
    , _onCodes(std::move(onCodes))
    , _saveCodes(std::move(saveCodes))
    , _onDetected(std::move(onDetected))
{
    detach(init(), [this, guard = QPointer(this)](std::exception_ptr error) {
        // Without the stored list the scanner still works; stores then start from scratch.
        if (guard)
            _loaded.complete();
        detail::logDetachedFailure(error);
    });
}

ScannerController::~ScannerController() = default;

QCoro::Task<> ScannerController::init()
{
    QPointer guard(this);
    if (!_loadCodes) {
        // With nothing to load this must still complete, or runStores() would wait for ever.
        _loaded.complete();
        co_return;
    }
    QStringList codes = co_await _loadCodes();
    if (!guard)
        co_return;
    // The list is filled before _loaded completes, because runStores() reads it as soon as it
    // resumes. Codes taken during the load stay known through rebuildKnownCodes().
    _codesList = std::move(codes);
    rebuildKnownCodes();
    _loaded.complete();
    notifyListeners();
}

QCoro::Task<> ScannerController::updateCodesList(QStringList codes)
{
    QPointer guard(this);
    // The highlights come before the first co_await, so the user sees them without waiting for
    // storage.
    highlightCrossHairs();
    highlightSearchBar();
    if (_onDetected)
        _onDetected();
    co_await persistScannerCodes(codes);
    if (!guard || isDisposed())
        co_return;
    // The host gets the whole batch, known codes included: with A stored and A, B arriving, only B
    // is saved but both are reported.
    if (_onCodes)
        _onCodes(codes);
}

QCoro::Task<> ScannerController::persistScannerCodes(QStringList codes)
{
    if (isDisposed())
        co_return;
    bool added = false;
    for (const QString &code : codes) {
        // The set holds stored and waiting codes alike, so a code repeated within one batch is
        // also queued once.
        if (_knownCodes.contains(code))
            continue;
        _knownCodes.insert(code);
        _unstoredCodes.append(code);
        added = true;
    }
    if (!added)
        co_return;
    // Copy: the member is replaced when the round that takes these codes begins.
    const Completion stored = _nextStore;
    // A loop already running picks the new codes up in its next round. A second one would save
    // over the first.
    if (!_storing)
        detach(runStores());
    co_await stored.wait();
}

QCoro::Task<> ScannerController::runStores()
{
    QPointer guard(this);
    _storing = true;
    // Kept in the coroutine itself, because _nextStore is gone if the controller is deleted during
    // the wait below.
    Completion firstRound = _nextStore;
    co_await Completion(_loaded).wait();
    if (!guard) {
        // Let the batches waiting on a controller that has gone end.
        firstRound.complete();
        co_return;
    }
    while (guard && !isDisposed() && !_unstoredCodes.isEmpty()) {
        // From here on new batches wait for the next round, as their codes are not part of this
        // save.
        Completion round = std::exchange(_nextStore, Completion());
        // Codes taken before the first load ended may already be stored.
        const QSet<QString> stored(_codesList.cbegin(), _codesList.cend());
        QStringList all = _codesList;
        for (const QString &code : std::exchange(_unstoredCodes, {})) {
            if (!stored.contains(code))
                all.append(code);
        }
        try {
            co_await updateCashedCodes(std::move(all));
        } catch (...) {
            // The failed round has left _unstoredCodes, so the rebuild forgets its codes and a
            // later batch may bring them again. The loop goes on with codes that came meanwhile.
            round.completeWithError(std::current_exception());
            if (guard)
                rebuildKnownCodes();
            continue;
        }
        round.complete();
    }
    if (!guard)
        co_return;
    _storing = false;
    // Disposed with codes still waiting: let their batches end without storing.
    std::exchange(_nextStore, Completion()).complete();
}

QCoro::Task<> ScannerController::updateCashedCodes(QStringList codes)
{
    QPointer guard(this);
    if (_saveCodes)
        co_await _saveCodes(codes);
    if (!guard || !_loadCodes)
        co_return;
    // The list is read back after saving, so _codesList holds what the store returns and not what
    // was sent to it.
    QStringList loaded = co_await _loadCodes();
    if (!guard)
        co_return;
    _codesList = std::move(loaded);
    rebuildKnownCodes();
}

void ScannerController::rebuildKnownCodes()
{
    // The stored list alone would forget codes still waiting for a round, and they would be queued
    // twice.
    _knownCodes = QSet<QString>(_codesList.cbegin(), _codesList.cend());
    for (const QString &code : std::as_const(_unstoredCodes))
        _knownCodes.insert(code);
}

void ScannerController::setHighlightCrossHairs(Hook hook)
{
    if (!isDisposed())
        _highlightCrossHairs = std::move(hook);
}

void ScannerController::setHighlightSearchBar(Hook hook)
{
    if (!isDisposed())
        _highlightSearchBar = std::move(hook);
}

void ScannerController::setToggleScanningBar(Hook hook)
{
    if (!isDisposed())
        _toggleScanningBar = std::move(hook);
}

void ScannerController::highlightCrossHairs() const
{
    if (_highlightCrossHairs)
        _highlightCrossHairs();
}

void ScannerController::highlightSearchBar() const
{
    if (_highlightSearchBar)
        _highlightSearchBar();
}

void ScannerController::toggleScanningBar() const
{
    if (_toggleScanningBar)
        _toggleScanningBar();
}

void ScannerController::dispose()
{
    // Hooks and listeners are dropped, but a save under way runs on. When it ends, runStores()
    // sees the disposal and releases the batches still waiting.
    if (isDisposed())
        return;
    _highlightCrossHairs = {};
    _highlightSearchBar = {};
    _toggleScanningBar = {};
    ChangeNotifier::dispose();
    disconnect(this, &ChangeNotifier::changed, nullptr, nullptr);
}

} // namespace barcode_scanner
