/*
 * Decides which track a status gets and how it is coloured. chooseStatusTrack maps the status and
 * type key to a kind, label keys and flags; the colour functions turn the flags into stops and
 * label colours. No state is kept, so equal input gives equal output. StatusPainter values list
 * isLast, isFirst, then the next, dot and previous colours, and neighbouring stops must agree on
 * the line they share.
 */
#include <qor_status_progress/status_tracks.h>

using namespace Qt::StringLiterals;

StatusTrackChoice chooseStatusTrack(const QString &status, const QString &typeKey)
{
    StatusTrackChoice choice;
    // The order of the tests matters: deleted, rejected and the two dispute states win over the
    // type key, and a key holding both "shipment" and "request" gets three stops. At most one flag
    // becomes true, since each compares the same status to a different word.
    if (status == u"deleted"_s || status == u"rejected"_s) {
        // The word alone: these labels read the same for every kind of transaction.
        choice.kind = StatusTrackKind::deleted;
        choice.labelKeys = {status};
    } else if (status == u"disputed"_s || status == u"dispute_rejected"_s) {
        choice.kind = StatusTrackKind::disputed;
        choice.labelKeys = {typeKey + status, typeKey + u"transaction_complete"_s};
    } else if (typeKey.contains(u"shipment"_s)) {
        choice.kind = StatusTrackKind::threeStops;
        choice.labelKeys = {typeKey + u"transaction_new"_s, typeKey + u"transaction_in_transit"_s,
            typeKey + u"transaction_complete"_s};
        choice.isCreated = status == u"created"_s;
        choice.isInTransit = status == u"inTransit"_s;
        choice.isCompleted = status == u"completed"_s;
    } else if (typeKey.contains(u"request"_s)) {
        choice.kind = StatusTrackKind::twoStops;
        choice.labelKeys = {typeKey + u"transaction_new"_s, typeKey + u"transaction_accepted"_s};
        choice.isCreated = status == u"created"_s;
        choice.isReached = status == u"accepted"_s;
    } else {
        choice.kind = StatusTrackKind::twoStops;
        choice.labelKeys = {typeKey + u"transaction_new"_s, typeKey + u"transaction_complete"_s};
        choice.isCreated = status == u"created"_s;
        choice.isReached = status == u"completed"_s;
    }
    return choice;
}

StatusTrackColors deletedTrackColors(const ColorMap &colors)
{
    // Both last and first, so no line is drawn.
    return {{StatusPainter {true, true, colors.alertColor, colors.alertColor, colors.alertColor}},
        {colors.alertColor}};
}

StatusTrackColors disputedTrackColors(const ColorMap &colors)
{
    const QColor &grey = colors.inactiveColor;
    return {{StatusPainter {false, true, grey, colors.alertColor, grey},
                StatusPainter {true, false, grey, grey, grey}},
        {colors.alertColor, grey}};
}

StatusTrackColors threeStopsTrackColors(
    const ColorMap &colors, bool isCreated, bool isInTransit, bool isCompleted)
{
    const QColor &grey = colors.inactiveColor;
    const QColor done = isCompleted ? colors.completedColor : grey;
    // In transit, reached takes the in-transit colour while done stays grey, so the first two
    // stops and the line between them are coloured. Completed, both hold the completed colour and
    // so does the whole track. Created, both are grey and only the first dot is coloured.
    const QColor reached = isInTransit ? colors.inTransitColor : done;
    return {{StatusPainter {false, true, isCreated ? grey : reached,
                 isCreated ? colors.createdColor : reached, reached},
                StatusPainter {false, false, done, reached, reached},
                StatusPainter {true, false, done, done, done}},
        {isCreated ? colors.createdColor : grey, isInTransit ? colors.inTransitColor : grey,
            isCompleted ? colors.completedColor : grey}};
}

StatusTrackColors twoStopsTrackColors(const ColorMap &colors, bool isCreated, bool isReached)
{
    const QColor &grey = colors.inactiveColor;
    const QColor done = isReached ? colors.completedColor : grey;
    return {{StatusPainter {false, true, isCreated ? grey : done,
                 isCreated ? colors.createdColor : done, done},
                StatusPainter {true, false, done, done, done}},
        {isCreated ? colors.createdColor : grey, isReached ? colors.completedColor : grey}};
}
