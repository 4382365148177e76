#include <qor_themes/material_icons.h>

#include <qor_test_support/printers.h>

#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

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
    EXPECT_TRUE(QFontMetricsF(materialIconFont(24)).inFontUcs4(uint(c.codepoint)));
}

INSTANTIATE_TEST_SUITE_P(KitIcons, MaterialGlyph,
    ::testing::Values(GlyphCase {u"home", 0xe88a}, GlyphCase {u"logout", 0xe9ba},
        GlyphCase {u"close", 0xe5cd}, GlyphCase {u"backspace", 0xe14a},
        GlyphCase {u"refresh", 0xe5d5}, GlyphCase {u"arrow_forward", 0xe5c8},
        GlyphCase {u"expand_more", 0xe5cf}, GlyphCase {u"keyboard_arrow_up", 0xe316},
        GlyphCase {u"keyboard_arrow_down", 0xe313}));

TEST(MaterialGlyphLookup, KnowsOnlyWholeNames)
{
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
    EXPECT_EQ(plain.size(), QSize(24, 24));
    EXPECT_EQ(sharp.size(), QSize(48, 48));
    EXPECT_DOUBLE_EQ(sharp.devicePixelRatio(), 2.0);
    const int plainInk = colouredPixels(plain.toImage(), 0xFFE65050);
    const int sharpInk = colouredPixels(sharp.toImage(), 0xFFE65050);
    EXPECT_GT(plainInk, 24 * 24 / 10);
    // Drawn at the finer resolution, not a blown-up copy: about four times the ink.
    EXPECT_GT(sharpInk, plainInk * 3);

    const QImage disabled = icon.pixmap(QSize(24, 24), 1.0, QIcon::Disabled).toImage();
    EXPECT_EQ(colouredPixels(disabled, 0xFFE65050), 0);
}

TEST(MaterialIcon, IsNullForAnUnknownName)
{
    EXPECT_TRUE(materialIcon(u"no_such_icon_anywhere", Qt::black).isNull());
}

} // namespace
