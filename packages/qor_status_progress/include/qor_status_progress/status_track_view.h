#pragma once

#include <qor_status_progress/color_map.h>
#include <qor_status_progress/status_tracks.h>

#include <qor_themes/app_theme.h>

#include <QStringList>
#include <QWidget>

/// A row of stops joined by a line over a row of labels, 80 high: the stops share the width
/// equally, each label centred at the top of its stop's cell in the text style, coloured as its
/// stop asks.
class StatusTrackView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int trackHeight = 80;
    static constexpr int stopHeight = 16;

    [[nodiscard]] const TextStyle &textStyle() const { return _textStyle; }
    [[nodiscard]] const ColorMap &colorMap() const { return _colorMap; }
    [[nodiscard]] const QStringList &labels() const { return _labels; }
    /// The lines label `index` is drawn in at the present width.
    [[nodiscard]] QStringList labelLines(qsizetype index) const;
    [[nodiscard]] const StatusTrackColors &colors() const { return _colors; }
    /// The colour behind the track; invalid when it has none.
    [[nodiscard]] virtual QColor background() const { return {}; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    StatusTrackView(const TextStyle &textStyle, const ColorMap &colorMap, QStringList labels,
        StatusTrackColors colors, QWidget *parent);
    void paintEvent(QPaintEvent *event) override;

private:
    TextStyle _textStyle;
    ColorMap _colorMap;
    QStringList _labels;
    StatusTrackColors _colors;
};
