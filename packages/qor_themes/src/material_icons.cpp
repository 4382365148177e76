/*
 * Registers the bundled fonts with Qt and turns icon names into QIcons drawn from an icon font.
 * materialIcon looks a name up with materialGlyph, a binary search in a sorted copy of the code
 * point table, and hands the glyph to a GlyphIconEngine, which paints it as text whenever Qt wants
 * the icon. The font is fetched only then, through materialIconFont, which calls
 * loadApplicationFonts itself, so callers need no set-up beyond an existing QGuiApplication.
 * applyBarButtonLook stands apart and only sets a tool button's style sheet.
 */
#include "qor_themes/material_icons.h"

#include "material_codepoints_p.h"
#include "qor_themes_log_p.h"

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

#include <algorithm>
#include <vector>

// Q_INIT_RESOURCE declares a function and must be used outside any namespace.
static void initFontResources()
{
    Q_INIT_RESOURCE(qor_themes_fonts);
}

namespace {

const QString iconFamily = QStringLiteral("Material Icons");

// Regular first: it alone decides whether the family is there.
const char16_t *const textFonts[] = {
    u"OpenSans-Regular.ttf", u"OpenSans-Bold.ttf", u"OpenSans-Semibold.ttf", u"OpenSans-Light.ttf"};

bool addFont(const QString &path)
{
    if (QFontDatabase::addApplicationFont(path) >= 0)
        return true;
    qCWarning(lcThemes) << "could not load the bundled font" << path
                        << "- text falls back to the system's fonts";
    return false;
}

const std::vector<MaterialCodepoint> &sortedCodepoints()
{
    static const std::vector<MaterialCodepoint> table = [] {
        std::vector<MaterialCodepoint> rows(
            materialCodepoints, materialCodepoints + materialCodepointCount);
        // The order must agree with the comparison in materialGlyph, or its binary search misses
        // names. Being stable, the sort keeps duplicates in table order, so the first one listed
        // is found.
        std::stable_sort(
            rows.begin(), rows.end(), [](const auto &a, const auto &b) { return a.name < b.name; });
        return rows;
    }();
    return table;
}

/// Draws a glyph of the icon font, so the icon is sharp at any size and pixel ratio.
class GlyphIconEngine final : public QIconEngine
{
public:
    GlyphIconEngine(QString glyph, QColor color, int size)
        : _glyph(std::move(glyph))
        , _color(std::move(color))
        , _size(size)
    { }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        QColor color = _color;
        // Scales the alpha instead of setting it: a colour at 0.5 is drawn at 0.19 when disabled.
        // The other modes share one look.
        if (mode == QIcon::Disabled)
            color.setAlphaF(color.alphaF() * 0.38f);
        painter->save();
        painter->setRenderHint(QPainter::TextAntialiasing);
        painter->setFont(materialIconFont(std::min(rect.width(), rect.height())));
        painter->setPen(color);
        painter->drawText(rect, Qt::AlignCenter, _glyph);
        painter->restore();
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return render(size, 1.0, mode, state);
    }

    // `size` is in device pixels already; `scale` only tells how many per logical pixel.
    QPixmap scaledPixmap(
        const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return render(size, scale, mode, state);
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        return {QSize(_size, _size)};
    }

    QIconEngine *clone() const override { return new GlyphIconEngine(_glyph, _color, _size); }

    QString key() const override { return QStringLiteral("qor_material_glyph"); }

private:
    QPixmap render(const QSize &size, qreal scale, QIcon::Mode mode, QIcon::State state)
    {
        if (size.isEmpty() || scale <= 0)
            return {};
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        // With the ratio set, the painter works in logical pixels, hence the division below: 48 x
        // 48 at scale 2 is painted as 24 x 24 and fills the pixmap. Undivided, the glyph would
        // come out twice too large.
        pixmap.setDevicePixelRatio(scale);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), (QSizeF(size) / scale).toSize()), mode, state);
        return pixmap;
    }

    QString _glyph;
    QColor _color;
    int _size;
};

} // namespace

void loadApplicationFonts()
{
    static bool loaded = false;
    if (loaded)
        return;
    // The font database needs the GUI application; a call before it exists is retried later.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    // Set before the work, so a font that fails is not tried, or warned about, again.
    loaded = true;
    initFontResources();
    const QString dir = QStringLiteral(":/qor_themes/fonts/");
    for (const char16_t *name : textFonts) {
        const QString path = dir + QString::fromUtf16(name);
        if (!QFile::exists(path))
            continue;
        // A Regular file that is present but does not load ends the loop; the icon font below is
        // still added.
        if (!addFont(path) && path.endsWith(u"Regular.ttf"))
            break;
    }
    addFont(dir + QStringLiteral("MaterialIcons-Regular.ttf"));
}

QString materialGlyph(QStringView name)
{
    const auto &table = sortedCodepoints();
    const auto it = std::lower_bound(table.begin(), table.end(), name,
        [](const MaterialCodepoint &row, QStringView key) { return QStringView(row.name) < key; });
    // lower_bound gives the first name not less than the key, which may be another name or the
    // end.
    if (it == table.end() || QStringView(it->name) != name)
        return {};
    return QString::fromUcs4(&it->codepoint, 1);
}

QFont materialIconFont(qreal pixelSize)
{
    loadApplicationFonts();
    QFont font(iconFamily);
    // Qt accepts only pixel sizes above zero, so 0.3, which rounds to 0, becomes 1.
    font.setPixelSize(std::max(1, qRound(pixelSize)));
    // A glyph the font lacks must not be drawn from another font as a stray letter.
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

QIcon materialIcon(QStringView name, const QColor &color, int size)
{
    QString glyph = materialGlyph(name);
    if (glyph.isEmpty()) {
        qCDebug(lcThemes) << "no icon named" << name;
        return {};
    }
    return QIcon(new GlyphIconEngine(std::move(glyph), color, size));
}

void applyBarButtonLook(QToolButton *button, const QColor &foreground)
{
    // The veils of a state layer: 8 % of the foreground on hover and focus, 12 % pressed.
    auto veil = [&foreground](int alpha) {
        return QStringLiteral("rgba(%1, %2, %3, %4)")
            .arg(foreground.red())
            .arg(foreground.green())
            .arg(foreground.blue())
            .arg(alpha);
    };
    // The pressed rule comes last because a pressed button is usually hovered too, and of equally
    // specific rules the last wins.
    const QString sheet = QStringLiteral("QToolButton { background: transparent; border: none;"
                                         " border-radius: 4px; padding: 4px; }"
                                         " QToolButton:hover, QToolButton:focus { background: ")
        + veil(20) + QStringLiteral("; } QToolButton:pressed { background: ") + veil(31)
        + QStringLiteral("; }");
    // Setting a sheet makes Qt restyle the button even if the text is equal, so repeated calls are
    // cut short here.
    if (button->styleSheet() != sheet)
        button->setStyleSheet(sheet);
}
