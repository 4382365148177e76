/*
 * Checks the way from a display record to a shape, and from a shape to a widget. The builder asks
 * one callback for the text and another for the colour that belong to a record's key; the tests
 * supply fixed answers and compare the resulting shapes. One table of cases covers the record
 * types and another the splitting of multi-line text into rows and cells. The last tests build
 * real widgets: single views made from shapes, and a tile that puts a header above its records,
 * asks for its columns again on refresh and passes on taps.
 */
#include <qor_elements/page_content_element_builder.h>
#include <qor_elements/qor_content_tile.h>

#include <qor_test_support/printers.h>
#include <qor_themes/app_theme.h>

#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <map>

using namespace Qt::StringLiterals;

namespace {

// DisplayContent takes the label before the key, the other way round from this helper. The default
// key and label are not empty, so an empty result comes from the type or the callback.
DisplayContent record(
    DisplayContentTypes type, const QString &key = u"k"_s, const QString &label = u"Label"_s)
{
    return DisplayContent(type, label, key, true, false, true, 1);
}

// QColor ignores the alpha byte when made from a QRgb, so this is an opaque red of 0xCC.
const QColor kRed(0xFFCC0000);

// What one record type should give. The row and the bare element are kept apart because they can
// differ: multiLine has text in a row but is empty as an element.
struct TypeCase
{
    const char *name;
    DisplayContentTypes type;
    RowForm row;
    // The element inside the row, and the bare element.
    ElementKind rowElement;
    ElementKind element;
    // This and keepsColor are compared only when the bare element isn't empty; in the cases with
    // an empty element they are mere filler.
    TextRole role;
    bool keepsColor;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TypeCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const TypeCase &c, std::ostream *os)
{
    *os << c.name;
}

class ContentTypes : public ::testing::TestWithParam<TypeCase>
{
};

TEST_P(ContentTypes, ChooseTheRowAndTheElement)
{
    const TypeCase &c = GetParam();
    // Gives red for whatever key is asked, so a shape without a colour means that its type ignores
    // the callback, as the date types do.
    const auto color = [](const QString &) -> std::optional<QColor> { return kRed; };

    const PageContentElementBuilder builder([](const QString &) { return u"12.5"_s; }, color);
    const RowShape row = builder.rowShape(record(c.type));
    EXPECT_EQ(row.form, c.row);
    EXPECT_EQ(row.element.kind, c.rowElement);
    // The label is compared only for types that give a row; for the others the form and the kind
    // say enough.
    if (!row.isEmpty()) {
        EXPECT_EQ(row.label, u"Label"_s);
    }
    const ElementShape element = builder.elementShape(record(c.type));
    EXPECT_EQ(element.kind, c.element);
    if (!element.isEmpty()) {
        EXPECT_EQ(element.role, c.role);
        EXPECT_EQ(element.color.has_value(), c.keepsColor);
    }

    // An empty value gives no row in a card, whatever the type, but the same element in a cell.
    const PageContentElementBuilder empty([](const QString &) { return QString(); }, color);
    // The row disappears here even for types that had one above, while the element keeps its kind.
    // Currency is let off the empty-text check because its text is a formatted number, not the
    // value as given.
    EXPECT_TRUE(empty.rowShape(record(c.type)).isEmpty());
    const ElementShape emptyElement = empty.elementShape(record(c.type));
    EXPECT_EQ(emptyElement.kind, c.element);
    EXPECT_TRUE(emptyElement.text.isEmpty() || c.element == ElementKind::decimalValue);
}

using K = ElementKind;
using R = RowForm;
using T = TextRole;
// The names become part of the test names, so they must be unique and made of letters, digits or
// underscores. The last case casts 42 to the enum to pin what a value without a case of its own
// gives: no row and no element.
INSTANTIATE_TEST_SUITE_P(AllTypes, ContentTypes,
    ::testing::Values(TypeCase {"placeholder", DisplayContentTypes::placeholder, R::empty, K::empty,
                          K::empty, T::displayMedium, false},
        TypeCase {"detail", DisplayContentTypes::detail, R::detailRow, K::itemText, K::itemText,
            T::displayMedium, true},
        TypeCase {"multiLine", DisplayContentTypes::multiLine, R::detailRow, K::multiLineText,
            K::empty, T::displayMedium, false},
        TypeCase {"currency", DisplayContentTypes::currency, R::valueRow, K::decimalValue,
            K::decimalValue, T::bodyMedium, true},
        TypeCase {"date", DisplayContentTypes::date, R::valueRow, K::itemDate, K::itemDate,
            T::displayMedium, false},
        TypeCase {"hidden", DisplayContentTypes::hidden, R::empty, K::empty, K::empty,
            T::displayMedium, false},
        TypeCase {"dateTime", DisplayContentTypes::dateTime, R::valueRow, K::itemDate, K::itemDate,
            T::displayMedium, false},
        TypeCase {"status", DisplayContentTypes::status, R::valueRow, K::itemStatus, K::itemStatus,
            T::titleMedium, true},
        TypeCase {"value", DisplayContentTypes::value, R::valueRow, K::itemText, K::itemText,
            T::displayMedium, true},
        TypeCase {"summary", DisplayContentTypes::summary, R::summaryRow, K::itemText, K::itemText,
            T::displaySmall, true},
        TypeCase {"unknown", static_cast<DisplayContentTypes>(42), R::empty, K::empty, K::empty,
            T::displayMedium, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ElementBuilder, ReadsTheRecordsKeyAndShowsItsValue)
{
    const std::map<QString, QString> values = {{u"amount"_s, u"1234.5"_s}, {u"state"_s, u"Open"_s},
        {u"when"_s, u"2024-03-05"_s}, {u"total"_s, u"Total"_s}};
    // The lambda refers to the map, so the map must outlive the builder. A key that isn't in it
    // gives an empty string, where at() alone would throw.
    const PageContentElementBuilder builder(
        [&](const QString &key) { return values.contains(key) ? values.at(key) : QString(); },
        [](const QString &key) -> std::optional<QColor> {
            if (key == u"state"_s)
                return kRed;
            return std::nullopt;
        });

    const ElementShape amount
        = builder.elementShape(record(DisplayContentTypes::currency, u"amount"_s));
    // The input is read with a point as decimal sign but shown with a comma: "1234.5" becomes
    // 1234.5 and then "€ 1.234,50", followed by a no-break space. The prefix is both a field of
    // its own and the start of the text.
    EXPECT_EQ(amount.value, 1234.5);
    EXPECT_EQ(amount.prefix, u"€ "_s);
    EXPECT_EQ(amount.text, u"€ 1.234,50\u00A0"_s);
    EXPECT_EQ(amount.alignment, Qt::AlignHCenter);

    const ElementShape state
        = builder.elementShape(record(DisplayContentTypes::status, u"state"_s));
    EXPECT_EQ(state.text, u"Open"_s);
    EXPECT_EQ(state.color, std::optional<QColor>(kRed));
    EXPECT_EQ(state.alignment, Qt::AlignLeft);

    // Dates are shown as given, not parsed.
    EXPECT_EQ(
        builder.elementShape(record(DisplayContentTypes::date, u"when"_s)).text, u"2024-03-05"_s);
    // A text element takes a colour only when the callback gives one.
    EXPECT_FALSE(builder.elementShape(record(DisplayContentTypes::value, u"when"_s)).color);

    // The record's label is "Label", so finding "Total" in the row's element shows that the text
    // comes from the value.
    const ElementShape total
        = builder.elementShape(record(DisplayContentTypes::summary, u"total"_s));
    EXPECT_TRUE(total.bold);
    EXPECT_EQ(builder.rowShape(record(DisplayContentTypes::summary, u"total"_s)).element.text,
        u"Total"_s);
}

TEST(ElementBuilder, CurrencyThatIsNotANumberShowsZero)
{
    // "12,5" uses the comma of the output format, yet it isn't accepted as input and gives 0, not
    // 12.5. The single space isn't an empty string but holds no number either.
    for (const QString &text : {u"abc"_s, u"12,5"_s, u" "_s}) {
        const PageContentElementBuilder builder(
            [&](const QString &) { return text; }, [](const QString &) { return kRed; });
        const ElementShape shape = builder.elementShape(record(DisplayContentTypes::currency));
        EXPECT_EQ(shape.value, 0.0) << text.toStdString();
        EXPECT_EQ(shape.text, u"€ 0,00\u00A0"_s) << text.toStdString();
    }
}

// The outer list holds the lines and the inner one the cells of a line, each with its text and
// whether it takes the spare width.
struct MultiLineCase
{
    const char *name;
    QString text;
    QList<MultiLineRow> rows;
};

void PrintTo(const MultiLineCase &c, std::ostream *os)
{
    *os << c.name;
}

class MultiLineText : public ::testing::TestWithParam<MultiLineCase>
{
};

TEST_P(MultiLineText, SplitsLinesAndCells)
{
    const QList<MultiLineRow> rows = multiLineRows(GetParam().text);
    // Sizes are asserted, not just expected, because the loops below use the same index in both
    // lists.
    ASSERT_EQ(rows.size(), GetParam().rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        ASSERT_EQ(rows[i].size(), GetParam().rows[i].size()) << "row " << i;
        for (qsizetype j = 0; j < rows[i].size(); ++j) {
            EXPECT_EQ(rows[i][j].text, GetParam().rows[i][j].text) << i << "," << j;
            EXPECT_EQ(rows[i][j].expands, GetParam().rows[i][j].expands) << i << "," << j;
        }
    }
}

// A cell expands when its text differs from that of the last cell; its position doesn't count. In
// "a\tb\ta" the last text is "a", so the first cell stays narrow too and only "b" expands. A line
// without a tab is its own last cell, so it doesn't expand.
INSTANTIATE_TEST_SUITE_P(Texts, MultiLineText,
    ::testing::Values(
        // The empty middle line gives nothing; the last cell keeps its width, the first expands.
        MultiLineCase {"threeLinesOneEmpty", u"Item\t3 pcs\n\nBox\t12 kg"_s,
            {{{u"Item"_s, true}, {u"3 pcs"_s, false}}, {{u"Box"_s, true}, {u"12 kg"_s, false}}}},
        // Two cells with the text of the last both count as last cells.
        MultiLineCase {"equalCells", u"1\t1"_s, {{{u"1"_s, false}, {u"1"_s, false}}}},
        MultiLineCase {
            "threeCells", u"a\tb\ta"_s, {{{u"a"_s, false}, {u"b"_s, true}, {u"a"_s, false}}}},
        MultiLineCase {"noTab", u"just text"_s, {{{u"just text"_s, false}}}},
        MultiLineCase {"empty", QString(), {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ElementBuilder, MultiLineRowCarriesTheRowsOfItsValue)
{
    // Three lines go in and two rows come out, because the middle line is empty. No colour
    // callback is given, so the builder has to manage without one.
    const PageContentElementBuilder builder([](const QString &) { return u"a\tb\n\nc\td"_s; }, {});
    const RowShape row = builder.rowShape(record(DisplayContentTypes::multiLine));
    EXPECT_EQ(row.element.lines.size(), 2);
    EXPECT_EQ(row.element.role, TextRole::bodySmall);
}

TEST(ElementBuilder, EllipseTextCanBreakAfterAnyCharacter)
{
    // U+200B is a zero-width space, where a line may break. One stands before each character and
    // one at the end, so two characters give five and an empty string still gives one.
    EXPECT_EQ(ellipseDisplayText(u"ab"_s), u"\u200Ba\u200Bb\u200B"_s);
    EXPECT_EQ(ellipseDisplayText(QString()), u"\u200B"_s);
}

TEST(ElementBuilder, EmptyShapesBuildHiddenViewsOfZeroSize)
{
    // The value is the key itself and so never empty here: the first two views are empty because
    // of their type.
    const PageContentElementBuilder builder([](const QString &key) { return key; }, {});
    QWidget parent;
    const auto hidden = builder.buildRowElement(record(DisplayContentTypes::hidden));
    const auto placeholderCell = builder.buildElement(record(DisplayContentTypes::placeholder));
    for (QWidget *view : {hidden.get(), placeholderCell.get()}) {
        EXPECT_EQ(view->sizeHint(), QSize(0, 0));
        EXPECT_TRUE(view->isHidden());
    }
    // A widget without a parent counts as hidden until it is shown, so this one gets a parent
    // before isHidden() is asked. It is declared after the parent and therefore deleted first,
    // which takes it off the parent's list of children; in the opposite order it would be deleted
    // twice.
    const auto value = builder.buildRowElement(record(DisplayContentTypes::value));
    value->setParent(&parent);
    EXPECT_FALSE(value->isHidden());
    // A plain QWidget answers -1 here, so a positive height means that the view works out its
    // height from the width.
    EXPECT_GT(value->heightForWidth(300), 0);
}

TEST(ContentTile, ShowsTheHeaderAndTheRowsWithValuesAndTaps)
{
    // "b" is left out on purpose, so that a record without a value stands between two that have
    // one.
    const std::map<QString, QString> values = {{u"a"_s, u"A"_s}, {u"c"_s, u"C"_s}};
    int taps = 0;
    int columnsAsked = 0;
    // The callbacks are matched by position: tap, header, value text, colour (left empty) and
    // columns. The lambdas refer to the counters and the map, which are therefore declared before
    // the tile.
    QorContentTile tile({[&] { ++taps; },
        [] { return buildHeaderView(HeaderShape::ofText(u"Header"_s)); },
        [&](const QString &key) { return values.contains(key) ? values.at(key) : QString(); }, {},
        [&] {
            ++columnsAsked;
            return QList<DisplayContent> {record(DisplayContentTypes::value, u"a"_s),
                record(DisplayContentTypes::value, u"b"_s),
                record(DisplayContentTypes::detail, u"c"_s)};
        }});
    tile.resize(400, 300);
    tile.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tile));

    // A record without a value keeps its hidden view in the list, so record i is found at index i
    // + 1, after the header.
    const QList<QWidget *> views = tile.contentViews();
    ASSERT_EQ(views.size(), 4); // header + three records
    EXPECT_FALSE(views[0]->isHidden());
    EXPECT_FALSE(views[1]->isHidden());
    EXPECT_TRUE(views[2]->isHidden()); // no value for "b"
    EXPECT_FALSE(views[3]->isHidden());
    EXPECT_LT(views[1]->geometry().bottom(), views[3]->geometry().top());

    // One request came from building the tile and one comes from this call; showing and laying it
    // out must not add more.
    tile.refresh();
    EXPECT_EQ(columnsAsked, 2);

    QTest::mouseClick(&tile, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(taps, 1);
}

} // namespace
