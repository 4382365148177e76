/*
 * Checks icon glyphs from the name lookup up to a button drawn on a coloured bar, along with the
 * fonts they depend on. Lookup results are compared with fixed code points, while drawing is
 * judged by counting pixels in rendered images, so no reference pictures are stored. One counter
 * wants the exact colour at high opacity; the other accepts near colours and suits blended edges.
 */
#include <qor_themes/material_icons.h>

#include <qor_test_support/param_names.h>
#include <qor_test_support/printers.h>

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPixmap>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

struct GlyphCase
{
    const char16_t *name;
    char32_t codepoint;
};

class MaterialGlyph : public ::testing::TestWithParam<GlyphCase>
{
};

TEST_P(MaterialGlyph, IsTheFontsCodePointAndDrawable)
{
    const GlyphCase &c = GetParam();
    const QString glyph = materialGlyph(QStringView(c.name));
    EXPECT_EQ(glyph, QString::fromUcs4(&c.codepoint, 1));
    // Coverage does not depend on the size, so 24 is as good as another; this fails if the family
    // is missing or lacks the glyph.
    EXPECT_TRUE(QFontMetricsF(materialIconFont(24)).inFontUcs4(uint(c.codepoint)));
}

INSTANTIATE_TEST_SUITE_P(KitIcons, MaterialGlyph,
    ::testing::Values(GlyphCase {u"home", 0xe88a}, GlyphCase {u"logout", 0xe9ba},
        GlyphCase {u"close", 0xe5cd}, GlyphCase {u"backspace", 0xe14a},
        GlyphCase {u"refresh", 0xe5d5}, GlyphCase {u"arrow_forward", 0xe5c8},
        GlyphCase {u"expand_more", 0xe5cf}, GlyphCase {u"keyboard_arrow_up", 0xe316},
        GlyphCase {u"keyboard_arrow_down", 0xe313}),
    qor_test::CaseName());

TEST(MaterialGlyphLookup, KnowsOnlyWholeNames)
{
    // Near misses around "home": one character short, one too long and a different case must each
    // give an empty string, not the nearest entry.
    EXPECT_TRUE(materialGlyph(u"").isEmpty());
    EXPECT_TRUE(materialGlyph(u"hom").isEmpty());
    EXPECT_TRUE(materialGlyph(u"home_").isEmpty());
    EXPECT_TRUE(materialGlyph(u"Home").isEmpty());
    EXPECT_TRUE(materialGlyph(u"no_such_icon_anywhere").isEmpty());
    // The first and last names of the list are found too.
    EXPECT_FALSE(materialGlyph(u"10k").isEmpty());
    EXPECT_FALSE(materialGlyph(u"zoom_out").isEmpty());
}

TEST(ApplicationFonts, RegistersTheBundledFamiliesOnce)
{
    loadApplicationFonts();
    // The repeated call must be harmless, since both run in the same process.
    loadApplicationFonts();
    const QStringList families = QFontDatabase::families();
    EXPECT_TRUE(families.contains(u"Open Sans"_s)) << families.join(u", ").toStdString();
    EXPECT_TRUE(families.contains(u"Material Icons"_s));
    // The families come from the library's own copies, not only from what the system has.
    for (const QString &font :
        {u"OpenSans-Regular.ttf"_s, u"OpenSans-Bold.ttf"_s, u"MaterialIcons-Regular.ttf"_s})
        EXPECT_TRUE(QFile::exists(u":/qor_themes/fonts/"_s + font)) << font.toStdString();
    const QStringList styles = QFontDatabase::styles(u"Open Sans"_s);
    EXPECT_TRUE(styles.contains(u"Bold"_s)) << styles.join(u", ").toStdString();
}

// Counts pixels of exactly this colour with alpha above 200. The mask drops the alpha byte, so
// 0xFFE65050 is matched as 0xE65050, and faint antialiased edges are left out by the alpha test.
int colouredPixels(const QImage &image, QRgb rgb)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += (image.pixel(x, y) & 0xFFFFFF) == (rgb & 0xFFFFFF)
                && qAlpha(image.pixel(x, y)) > 200;
    return count;
}

TEST(MaterialIcon, DrawsTheGlyphInItsColourAtThePixelRatioAskedFor)
{
    const QIcon icon = materialIcon(u"home", QColor(0xE6, 0x50, 0x50), 24);
    ASSERT_FALSE(icon.isNull());

    const QPixmap plain = icon.pixmap(QSize(24, 24), 1.0);
    const QPixmap sharp = icon.pixmap(QSize(24, 24), 2.0);
    // QPixmap::size() is in device pixels, so 24 logical pixels at ratio 2 give 48.
    EXPECT_EQ(plain.size(), QSize(24, 24));
    EXPECT_EQ(sharp.size(), QSize(48, 48));
    EXPECT_DOUBLE_EQ(sharp.devicePixelRatio(), 2.0);
    const int plainInk = colouredPixels(plain.toImage(), 0xFFE65050);
    const int sharpInk = colouredPixels(sharp.toImage(), 0xFFE65050);
    // Integer division makes the bound 57 of 576 pixels, enough to rule out an empty or nearly
    // empty picture.
    EXPECT_GT(plainInk, 24 * 24 / 10);
    // Drawn at the finer resolution, not a blown-up copy: about four times the ink.
    EXPECT_GT(sharpInk, plainInk * 3);

    // The disabled picture may use another colour or a lower opacity; either way no pixel passes
    // the strict count.
    const QImage disabled = icon.pixmap(QSize(24, 24), 1.0, QIcon::Disabled).toImage();
    EXPECT_EQ(colouredPixels(disabled, 0xFFE65050), 0);
}

TEST(MaterialIcon, IsNullForAnUnknownName)
{
    EXPECT_TRUE(materialIcon(u"no_such_icon_anywhere", Qt::black).isNull());
}

} // namespace

namespace {

// Pixels of the grab within a small distance of `color`.
int pixelsNear(const QImage &image, const QColor &color)
{
    // The distance is the sum of the three channel differences, alpha ignored. For white, (246,
    // 246, 246) is 27 away and counts, while (245, 245, 245) is 30 away and does not.
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - color.red()) + std::abs(c.green() - color.green())
                    + std::abs(c.blue() - color.blue())
                < 30)
                ++count;
        }
    }
    return count;
}

} // namespace

TEST(BarButtonLook, AHoveredIconStaysVisibleOverAVeilOfItsOwnColour)
{
    const QColor bar(0x5C, 0x4E, 0xE1);
    QWidget host;
    host.setAttribute(Qt::WA_StyledBackground);
    host.setObjectName(u"bar"_s);
    // The selector names the host by its object name, so the button does not take this background
    // for itself.
    host.setStyleSheet(u"QWidget#bar { background: #5c4ee1; }"_s);
    auto *button = new QToolButton(&host);
    button->setAutoRaise(true);
    button->setIconSize(QSize(24, 24));
    button->setIcon(materialIcon(u"grid_view", Qt::white, 24));
    applyBarButtonLook(button, Qt::white);
    host.resize(100, 56);
    button->move(30, 8);
    host.show();

    // Grabs the host rather than the button, so the bar colour behind the button is part of the
    // picture.
    auto grab = [&] { return host.grab(button->geometry()).toImage(); };
    const int iconPixels = pixelsNear(grab(), Qt::white);
    // Both counts must be real before hovering, or the comparisons below would prove nothing.
    ASSERT_GT(iconPixels, 20);
    ASSERT_GT(pixelsNear(grab(), bar), 20);

    // Simulates the pointer: the attribute makes underMouse() true, and the event is delivered
    // before sendEvent returns.
    button->setAttribute(Qt::WA_UnderMouse, true);
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(button, &enter);
    const QImage hovered = grab();
    // The icon keeps its pixels, and the panel behind it stays a tint of the bar.
    EXPECT_NEAR(pixelsNear(hovered, Qt::white), iconPixels, iconPixels / 5);
    // Taken near the top edge at mid-width, to read the panel rather than the icon.
    const QColor corner = hovered.pixelColor(hovered.width() / 2, 1);
    // White is 163 + 177 + 30 = 370 away from the bar colour, so the limit of 90 allows a white
    // veil of just under a quarter opacity.
    const int away = std::abs(corner.red() - bar.red()) + std::abs(corner.green() - bar.green())
        + std::abs(corner.blue() - bar.blue());
    EXPECT_GT(away, 0) << "the hover shows";
    EXPECT_LT(away, 90) << corner.name().toStdString();
}
