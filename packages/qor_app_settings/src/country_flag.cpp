/*
 * Turns a locale into a flag code and paints a small tile for such a code. The two halves meet
 * only in the code string, which both put in upper case, as the painter compares it with "NL" and
 * "GB". The tile's content is drawn inside a rounded clip, and the frame goes on top once the clip
 * is gone.
 */
#include "qor_app_settings/country_flag.h"

#include <qor_themes/app_theme.h>

#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

std::optional<QString> flagCodeForLocale(const QLocale &locale)
{
    const QLocale::Language language = locale.language();
    const bool hasCountry = locale.territory() != QLocale::AnyTerritory;
    if (language == QLocale::Chinese && hasCountry)
        return std::nullopt;
    // QLocale keeps its codes canonical, so deprecated ones ("iw", "YU") never reach us.
    QString code = hasCountry ? QLocale::territoryToCode(locale.territory())
                              : QLocale::languageToCode(language);
    // These languages override the territory: en-US gives "GB" and ar-EG gives "AE", while fr-BE
    // falls to the default and keeps "BE".
    switch (language) {
    case QLocale::English:
        code = u"GB"_s;
        break;
    case QLocale::Chinese:
        code = u"CN"_s;
        break;
    case QLocale::Ukrainian:
        code = u"UA"_s;
        break;
    case QLocale::Arabic:
        code = u"AE"_s;
        break;
    default:
        break;
    }
    return code.toUpper();
}

CountryFlag::CountryFlag(const QString &code, int width, int height, QWidget *parent)
    : QWidget(parent)
    , _code(code.toUpper())
    , _size(width, height)
{
    setFixedSize(_size);
}

void CountryFlag::setCode(const QString &code)
{
    // The size does not depend on the code, so a repaint is enough and no new layout is needed.
    _code = code.toUpper();
    update();
}

void CountryFlag::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards on each side, so the one-pixel frame lies on whole pixels and stays
    // inside the widget. A tile of 40 by 20 gives a box of 39 by 19.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.save();
    QPainterPath clip;
    clip.addRoundedRect(box, 2, 2);
    painter.setClipPath(clip);
    const qreal w = box.width();
    const qreal h = box.height();
    if (_code == u"NL"_s) {
        // The flags' own colours, not the theme's: a flag is not themed.
        painter.fillRect(QRectF(box.left(), box.top(), w, h / 3), QColor(0xffae1c28));
        painter.fillRect(QRectF(box.left(), box.top() + h / 3, w, h / 3), Qt::white);
        painter.fillRect(QRectF(box.left(), box.top() + 2 * h / 3, w, h / 3), QColor(0xff21468b));
    } else if (_code == u"GB"_s) {
        const QColor blue(0xff012169);
        const QColor red(0xffc8102e);
        painter.fillRect(box, blue);
        // Widths follow the height: at 19 the white diagonals are 3.8 wide and the red ones about
        // 1.3, so white stays visible on both sides.
        painter.setPen(QPen(Qt::white, h / 5));
        painter.drawLine(box.topLeft(), box.bottomRight());
        painter.drawLine(box.bottomLeft(), box.topRight());
        painter.setPen(QPen(red, h / 15));
        painter.drawLine(box.topLeft(), box.bottomRight());
        painter.drawLine(box.bottomLeft(), box.topRight());
        const QPointF centre = box.center();
        painter.setPen(Qt::NoPen);
        // The offset is half the bar's width, which centres it. The red cross, h / 5 wide, must
        // come after the white one, h / 3 wide, to leave a white rim.
        painter.fillRect(QRectF(centre.x() - h / 6, box.top(), h / 3, h), Qt::white);
        painter.fillRect(QRectF(box.left(), centre.y() - h / 6, w, h / 3), Qt::white);
        painter.fillRect(QRectF(centre.x() - h / 10, box.top(), h / 5, h), red);
        painter.fillRect(QRectF(box.left(), centre.y() - h / 10, w, h / 5), red);
    } else {
        const AppTheme &theme = currentTheme(this);
        painter.fillRect(box, theme.colorScheme.surfaceVariant);
        QFont font = theme.textTheme.labelSmall.font;
        // At a height of 19 this is int(11.4), so 11 pixels; low tiles stop at 8 to stay legible.
        font.setPixelSize(std::max(8, int(h * 0.6)));
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(theme.colorScheme.onSurfaceVariant);
        painter.drawText(box, Qt::AlignCenter, _code);
    }
    // Drops the clip before the frame is drawn, as it would cut away the outer half of the line.
    painter.restore();
    painter.setPen(QPen(currentTheme(this).colorScheme.outline, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box, 2, 2);
}
