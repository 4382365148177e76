/*
 * Turns a status and a type key into one visible track: chooseStatusTrack picks the kind, label
 * keys and flags, the constructor translates the keys and builds the matching StatusTrackView, and
 * a layout without margins fills the widget with it. The track is a child of this widget and is
 * deleted with it.
 */
#include <qor_status_progress/qor_transaction_status.h>

#include <qor_status_progress/deleted_path.h>
#include <qor_status_progress/disputed_path.h>
#include <qor_status_progress/status_tracks.h>
#include <qor_status_progress/three_stops_path.h>
#include <qor_status_progress/two_stops_path.h>

#include <QVBoxLayout>

QorTransactionStatus::QorTransactionStatus(const QString &status, const TextStyle &textStyle,
    Translator translator, const ColorMap &colorMap, const QString &typeKey, QWidget *parent)
    : QWidget(parent)
    , _status(status)
    , _typeKey(typeKey)
{
    const StatusTrackChoice choice = chooseStatusTrack(status, typeKey);
    QStringList labels;
    labels.reserve(choice.labelKeys.size());
    // Without a translator the keys themselves are shown. Their order must stay that of the stops,
    // which find their label by index.
    for (const QString &key : choice.labelKeys)
        labels.append(translator ? translator(key) : key);

    switch (choice.kind) {
    case StatusTrackKind::deleted:
        // value() gives an empty string for an index out of range, where at() would assert.
        _track = new DeletedPath(textStyle, colorMap, labels.value(0), this);
        break;
    case StatusTrackKind::disputed:
        _track = new DisputedPath(textStyle, colorMap, labels.value(0), labels.value(1), this);
        break;
    case StatusTrackKind::threeStops:
        _track = new ThreeStopsPath(textStyle, colorMap, labels, choice.isCreated,
            choice.isInTransit, choice.isCompleted, this);
        break;
    case StatusTrackKind::twoStops:
        _track = new TwoStopsPath(
            textStyle, colorMap, labels, choice.isCreated, choice.isReached, this);
        break;
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_track);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}
