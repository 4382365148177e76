#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>

struct AppTheme;
struct TextStyle;
class QPainter;
class QRectF;

/// The theme's text roles the page content kit draws with. Shapes name a role, not a style, so
/// a shape stays valid across a theme change and costs no font copy per cell.
enum class TextRole { displayMedium, displaySmall, titleMedium, bodyMedium, bodySmall };

[[nodiscard]] const TextStyle &textStyleFor(const AppTheme &theme, TextRole role);

/// Which element shows a value.
enum class ElementKind {
    empty,
    itemText,
    itemDate,
    itemStatus,
    decimalValue,
    ellipseText,
    multiLineText
};

/// One cell of a line of a multi-line text. A cell that expands shares the width that the
/// cells at their own width leave.
struct MultiLineCell
{
    QString text;
    bool expands = false;

    friend bool operator==(const MultiLineCell &, const MultiLineCell &) = default;
};
using MultiLineRow = QList<MultiLineCell>;

/// What an element shows, as a value that both a widget and an item delegate lay out and paint.
struct ElementShape
{
    ElementKind kind = ElementKind::empty;
    /// The text as given; an ellipse text's zero-width spaces are added when it is drawn.
    QString text;
    TextRole role = TextRole::displayMedium;
    /// No colour keeps the role's own.
    std::optional<QColor> color;
    Qt::Alignment alignment = Qt::AlignLeft;
    bool bold = false;
    /// The number a decimal value formats, and its prefix.
    double value = 0;
    QString prefix;
    /// The rows of a multi-line text; empty lines are not among them.
    QList<MultiLineRow> lines;

    [[nodiscard]] bool isEmpty() const { return kind == ElementKind::empty; }
};

/// How a record's element is laid out with its label.
enum class RowForm { empty, detailRow, valueRow, summaryRow };

struct RowShape
{
    RowForm form = RowForm::empty;
    QString label;
    ElementShape element;

    [[nodiscard]] bool isEmpty() const { return form == RowForm::empty; }
};

/// The header of a list card. A list of 100,000 rows cannot hold a header widget per row, so
/// the header builder describes the header instead: a text in a role and colour, or, for
/// anything richer, a painter with the height it needs at a width.
struct HeaderShape
{
    QString text;
    TextRole role = TextRole::titleMedium;
    std::optional<QColor> color;
    /// Lines before the text is cut with "…"; 0 = no limit.
    int maxLines = 0;
    std::function<qreal(qreal width)> height;
    std::function<void(QPainter &painter, const QRectF &rect, const AppTheme &theme)> paint;
    /// A tap inside the header, at `position` in the header's own coordinates (its top left at
    /// 0, 0) of a header of `size`. True when the header took the tap: the card's own tap then
    /// does not run. Lets a painted header offer a button without a widget.
    std::function<bool(const QPointF &position, const QSizeF &size)> tap;

    [[nodiscard]] bool isEmpty() const { return text.isEmpty() && !(height && paint); }

    [[nodiscard]] static HeaderShape ofText(
        const QString &text, TextRole role = TextRole::titleMedium)
    {
        HeaderShape shape;
        shape.text = text;
        shape.role = role;
        return shape;
    }
};

/// The text an ellipse text draws: a zero-width space before every character and after the
/// last, so a line may break, and be cut, after any character.
[[nodiscard]] QString ellipseDisplayText(const QString &text);

/// The rows of a multi-line text: lines at "\n", cells at "\t"; an empty line gives no row. A
/// cell whose text equals the line's last cell keeps its own width, every other cell expands.
[[nodiscard]] QList<MultiLineRow> multiLineRows(const QString &text);
