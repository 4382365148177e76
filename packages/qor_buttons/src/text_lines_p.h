#pragma once

#include <QFont>
#include <QRectF>
#include <QString>
#include <QStringList>

class QAbstractButton;
class QKeyEvent;
class QPainter;
struct AppTheme;

namespace buttons_detail {

/// `text` broken into lines no wider than `width`, only at word boundaries: a word wider than
/// the line is cut with "…", and so is the last of `maxLines` lines when text is left over.
[[nodiscard]] QStringList wrappedLines(
    const QString &text, const QFont &font, qreal width, int maxLines);

/// Draws `lines` centred on each other inside `rect`, the block centred vertically (or left
/// aligned when `alignLeft`), with the pen already set.
void drawLines(QPainter &painter, const QRectF &rect, const QStringList &lines, const QFont &font,
    qreal lineSpacing, bool alignLeft = false);

/// The glyph of a Material icon painted in `color` and centred in `rect`.
void drawGlyph(QPainter &painter, const QRectF &rect, const QString &iconName, const QColor &color,
    qreal pixelSize);

/// Enter and Return press a focused kit button as Space does; true when `event` was one.
bool pressOnEnter(QAbstractButton *button, QKeyEvent *event);

/// The ring that marks the focused button: two pixels just inside `rect`, in the theme's focus
/// colour at full strength, so it reads at a glance on any surface. A filled button passes its
/// label's colour as `inside`: a line of it inside the ring, since the focus colour is a shade
/// of the fill.
void drawFocusRing(QPainter &painter, const QRectF &rect, qreal radius, const AppTheme &theme,
    const QColor &inside = {});

} // namespace buttons_detail
