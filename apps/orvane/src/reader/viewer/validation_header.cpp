/*
 * Draws one group's status bar and works out what it says from two sources: a progress lookup that
 * runs as a coroutine, and the live state of the import's transactions model. The constructor
 * starts the first lookup, and its answer is stored as the progress from which text, icon and
 * colour are computed anew at each paint. Spinner ticks, lookup results and changes of the import
 * or its model all end in the `changed` signal, which asks for a repaint. A failed query for
 * matches takes precedence over the stored progress in text, icon and colour alike.
 */
#include "reader/viewer/validation_header.h"

#include "reader/data/imported_transaction.h"
#include "viewer_pages_log_p.h"

#include <qor_core_support/detach.h>
#include <qor_language/translate_in_view.h>
#include <qor_themes/app_theme.h>
#include <qor_themes/material_icons.h>
#include <qor_transactions/transactions_model.h>

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

// The uploaded mark keeps its signal colour whatever the theme.
const QColor greenAccent(0x69, 0xf0, 0xae);
// One turn of the spinner takes 12 steps of 80 ms, so 960 ms.
constexpr int spinIntervalMs = 80;
constexpr int spinSteps = 12;
constexpr qreal iconSize = 22;
constexpr qreal padding = 10;

ValidationHeader::Progress progressOf(const MappingProgress &progress)
{
    switch (progress.state()) {
    case MappingProgressStates::mapped:
        return ValidationHeader::Progress::mapped;
    case MappingProgressStates::uploaded:
        return ValidationHeader::Progress::uploaded;
    case MappingProgressStates::ignored:
        return ValidationHeader::Progress::ignored;
    }
    // A state outside the three cases reads as a failure instead of passing for a valid one.
    return ValidationHeader::Progress::failed;
}

} // namespace

ValidationHeader::ValidationHeader(ImportedTransaction *import, QObject *parent)
    : QObject(parent)
    , _import(import)
{
    _spinTimer.setInterval(spinIntervalMs);
    // Each tick repaints through `changed`, so the timer should run only while the spinner is on
    // show.
    connect(&_spinTimer, &QTimer::timeout, this, [this] {
        _spinStep = (_spinStep + 1) % spinSteps;
        Q_EMIT changed();
    });
    if (_import) {
        // A fetch that starts or ends changes the text; candidates checked after the end of
        // the fetch change the count.
        connect(&_import->transactionsModel(), &ChangeNotifier::changed, this,
            &ValidationHeader::changed);
        connect(_import, &ChangeNotifier::changed, this, &ValidationHeader::changed);
    }
    rebuild();
}

ValidationHeader::~ValidationHeader() = default;

void ValidationHeader::rebuild()
{
    // Counted up before anything else, so that a lookup still under way finds its number outdated
    // and drops its answer.
    const quint64 generation = ++_generation;
    if (!_import) {
        _progress = Progress::failed;
        return;
    }
    // The coroutine catches a failed read itself; this handler gets whatever else escapes it,
    // since nobody awaits the task.
    detach(readProgress(generation),
        [](std::exception_ptr error) { logViewerPageFailure("progress lookup", error); });
}

QCoro::Task<> ValidationHeader::readProgress(quint64 generation)
{
    // The header and the import can both be destroyed while the coroutine is suspended, so both
    // are held weakly and tested after the await.
    QPointer<ValidationHeader> self = this;
    QPointer<ImportedTransaction> import = _import;
    // Only a header without an answer spins. A later rebuild keeps showing the previous progress
    // until the new one arrives.
    if (_progress == Progress::unknown)
        _spinTimer.start();
    Progress progress = Progress::failed;
    try {
        const MappingProgress stored = co_await import->getMappingProgress();
        progress = progressOf(stored);
    } catch (...) {
        // The header says so; the rest of the list goes on.
        qCWarning(lcViewerPages) << "a group's progress could not be read";
        progress = Progress::failed;
    }
    // A later build asked again; its answer stands.
    if (!self || generation != _generation)
        co_return;
    _spinTimer.stop();
    // A stored mapped or uploaded state is overridden by what the import itself reports, in order
    // of precedence. An invalid date with at most one gap gives `undated`; the same date with two
    // gaps gives `unreadable`, so that the text lists both. `changed` is considered only when
    // there is no gap and no invalid date.
    if (progress != Progress::failed && progress != Progress::ignored && import) {
        // A date that names no day alone keeps its own words; any other gap is named.
        if (import->hasInvalidDate() && import->readingGaps().size() <= 1)
            progress = Progress::undated;
        else if (!import->readingGaps().isEmpty())
            progress = Progress::unreadable;
        else if (import->changedSinceValidation())
            progress = Progress::changed;
    }
    _progress = progress;
    Q_EMIT changed();
}

bool ValidationHeader::isLoadingMatches() const
{
    if (!_import)
        return false;
    if (_import->transactionsModel().hasCallInProgress())
        return true;
    // A group that asks counts its candidates once each was checked against the store: between
    // the reply and the last check the count read "0 entries", then the real one.
    const bool asks = _progress == Progress::mapped || _progress == Progress::changed;
    // Other states do not wait for candidates to settle, so they show their own text as soon as no
    // call is running.
    return asks && !_import->candidatesSettled();
}

bool ValidationHeader::queryFailed() const
{
    // Only a group that asked can have failed; an ignored one keeps its own word.
    return _import && _import->queryFailed()
        && (_progress == Progress::mapped || _progress == Progress::uploaded
            || _progress == Progress::changed);
}

QString ValidationHeader::failureText() const
{
    if (!queryFailed())
        return {};
    const qor_transactions::TransactionsModel &model = _import->transactionsModel();
    // Null when the header's parent is not a widget.
    const auto *view = qobject_cast<const QWidget *>(parent());
    return translateInView(view, model.failureKey(), true) + u": "_s
        + translateInView(view, model.failureDescriptionKey(), true);
}

// Works from its arguments alone. Loading comes first, then a failure, then the progress, so a
// running call hides even `unknown`. For example, `mapped` with 3 candidates, no loading and no
// failure gives "3 entries in QOR Dashboard match this import".
QString ValidationHeader::textFor(Progress progress, bool loadingMatches, qsizetype candidates,
    const QString &failure, const QStringList &gaps)
{
    if (loadingMatches)
        return u"Loading matches"_s;
    if (!failure.isEmpty())
        return u"The query for matches failed: "_s + failure;
    switch (progress) {
    case Progress::unknown:
        return u"Loading..."_s;
    case Progress::failed:
        return u"Something went wrong"_s;
    case Progress::ignored:
        return u"this import is ignored for QOR dashboard"_s;
    case Progress::uploaded:
        return u"this import is available QOR Dashboard"_s;
    case Progress::mapped:
        return QString::number(candidates) + u" entries in QOR Dashboard match this import"_s;
    case Progress::undated:
        return u"The date names no day: no match was looked for"_s;
    case Progress::unreadable:
        return u"No match was looked for: "_s + gaps.join(u"; "_s);
    case Progress::changed:
        return u"Changed since it was validated, compare it again: "_s + QString::number(candidates)
            + u" entries in QOR Dashboard match this import"_s;
    }
    return {};
}

QString ValidationHeader::iconNameFor(Progress progress, bool queryFailed)
{
    if (queryFailed)
        return u"sync_problem"_s;
    switch (progress) {
    case Progress::unknown:
        return {};
    case Progress::failed:
    case Progress::undated:
    case Progress::unreadable:
        return u"warning_amber"_s;
    case Progress::changed:
        return u"cloud_sync"_s;
    case Progress::ignored:
        return u"cloud_off"_s;
    case Progress::uploaded:
        return u"cloud_done"_s;
    case Progress::mapped:
        return u"cloud_upload"_s;
    }
    return {};
}

QString ValidationHeader::text() const
{
    const qsizetype candidates = _import ? _import->transactionsModel().currentAmount() : 0;
    return textFor(_progress, isLoadingMatches(), candidates, failureText(),
        _import ? _import->readingGaps() : QStringList());
}

QString ValidationHeader::iconName() const
{
    return iconNameFor(_progress, queryFailed());
}

QColor ValidationHeader::iconColor(const AppTheme &theme) const
{
    if (queryFailed())
        return theme.colorScheme.error;
    switch (_progress) {
    case Progress::ignored:
        return theme.colorScheme.error;
    case Progress::uploaded:
        return greenAccent;
    default:
        return theme.colorScheme.onSecondary;
    }
}

// Asks for candidates only; the stored progress is not read again, which takes `rebuild()`.
void ValidationHeader::refreshMatches()
{
    if (_import)
        _import->refreshCandidates();
}

// Leaves its font, pen and antialiasing hint set on the painter, so a caller that goes on drawing
// must set its own.
void ValidationHeader::paint(QPainter &painter, const QRectF &rect, const AppTheme &theme) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath bar;
    bar.addRoundedRect(rect, 6, 6);
    painter.fillPath(bar, theme.colorScheme.secondary);

    const QColor foreground = theme.colorScheme.onSecondary;
    // In a bar 40 high starting at 0,0 the icon spans x 10 to 32 and y 9 to 31.
    const QRectF iconRect(
        rect.left() + padding, rect.center().y() - iconSize / 2, iconSize, iconSize);
    if (_progress == Progress::unknown) {
        QPen pen(foreground, 2);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        const QRectF ring = iconRect.adjusted(4, 4, -4, -4);
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise when positive. A step
        // is 360 * 16 / 12 = 480 units, or 30 degrees, and the minus sign makes the 270 degree arc
        // turn clockwise.
        painter.drawArc(ring, -_spinStep * (360 * 16 / spinSteps), 270 * 16);
    } else {
        painter.setFont(materialIconFont(iconSize));
        painter.setPen(iconColor(theme));
        painter.drawText(iconRect, Qt::AlignCenter, materialGlyph(iconName()));
    }

    const QRectF buttonRect(rect.right() - buttonWidth, rect.top(), buttonWidth, rect.height());
    painter.setFont(materialIconFont(iconSize));
    painter.setPen(foreground);
    painter.drawText(buttonRect, Qt::AlignCenter, materialGlyph(u"refresh"));

    const TextStyle &style = theme.textTheme.bodyMedium;
    painter.setFont(style.font);
    painter.setPen(foreground);
    // In a bar 300 wide the text runs from 42 to 250: the button starts at 260, and padding is
    // kept on both sides.
    const QRectF textRect(iconRect.right() + padding, rect.top(),
        buttonRect.left() - iconRect.right() - 2 * padding, rect.height());
    // Below a bar width of 92 the text width turns negative, hence the floor of 0.
    const QString shown
        = QFontMetricsF(style.font)
              .elidedText(text(), Qt::ElideRight, std::max<qreal>(0, textRect.width()));
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, shown);
}

bool ValidationHeader::tap(const QPointF &position, const QSizeF &size)
{
    // The position counts from the bar's own left edge, unlike the rectangle in `paint()`. With a
    // width of 300, x from 260 on hits the button; the height is not checked.
    if (position.x() < size.width() - buttonWidth)
        return false;
    refreshMatches();
    return true;
}
