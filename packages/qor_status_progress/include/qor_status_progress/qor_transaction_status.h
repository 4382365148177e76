#pragma once

#include <qor_status_progress/color_map.h>
#include <qor_status_progress/status_track_view.h>

#include <qor_themes/app_theme.h>

#include <QWidget>

#include <functional>

/// The status of one transaction as a progress track: exactly one track, chosen from the
/// status word and the type key when built. A changed status needs a new view.
class QorTransactionStatus final : public QWidget
{
    Q_OBJECT
public:
    using Translator = std::function<QString(const QString &key)>;

    QorTransactionStatus(const QString &status, const TextStyle &textStyle, Translator translator,
        const ColorMap &colorMap, const QString &typeKey, QWidget *parent = nullptr);

    [[nodiscard]] const QString &status() const { return _status; }
    [[nodiscard]] const QString &typeKey() const { return _typeKey; }
    [[nodiscard]] StatusTrackView *track() const { return _track; }

private:
    QString _status;
    QString _typeKey;
    StatusTrackView *_track = nullptr;
};
