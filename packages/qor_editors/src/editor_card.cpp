/*
 * Stacks a header, a painted surface holding the rows, and an optional footer. Rows and footer
 * become children of the card, which then owns them: they go when it goes, or earlier when setRows
 * or setFooter replaces them. The constructor fills the card through these same two methods, so
 * later calls follow the same rules.
 */
#include "qor_editors/editor_card.h"

#include <qor_elements/header_field.h>
#include <qor_themes/app_theme.h>

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace qor_editors {

namespace {

// The card under the rows: drawn rather than styled, so its colours follow the theme at every
// paint without a style sheet to keep in step.
class CardSurface final : public QWidget
{
public:
    explicit CardSurface(QWidget *parent)
        : QWidget(parent)
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &theme = currentTheme(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The half pixel centres the thin border on the pixel grid, and one more pixel is left
        // free below for the shadow. At a height of 40 the box runs from 0.5 to 38.5 and the
        // shadow down to 39.5.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -1.5);
        const qreal radius = theme.card.radius;
        // A soft line below stands in for the card's elevation.
        if (theme.card.elevation > 0) {
            QColor shadow
                = theme.colorScheme.shadow.isValid() ? theme.colorScheme.shadow : QColor(Qt::black);
            shadow.setAlphaF(0.18);
            painter.setPen(Qt::NoPen);
            painter.setBrush(shadow);
            // Drawn before the card, which then covers all of it but the lower rim.
            painter.drawRoundedRect(box.translated(0, 1), radius, radius);
        }
        QColor border = theme.colorScheme.outlineVariant;
        if (!border.isValid())
            border = theme.disabledColor;
        painter.setPen(QPen(border, 0.5));
        painter.setBrush(theme.cardColor.isValid() ? theme.cardColor : palette().base().color());
        painter.drawRoundedRect(box, radius, radius);
    }
};

} // namespace

EditorCard::EditorCard(const QList<QWidget *> &rows, QWidget *footer, bool hideHeader,
    const QString &title, QWidget *parent)
    : QWidget(parent)
    , _layout(new QVBoxLayout(this))
    , _hideHeader(hideHeader)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(0);
    _header = new HeaderField(title, nullptr, this);
    _header->setVisible(!hideHeader);
    _layout->addWidget(_header);
    _card = new CardSurface(this);
    _rowsLayout = new QVBoxLayout(_card);
    _rowsLayout->setContentsMargins(15, 10, 15, 10);
    _rowsLayout->setSpacing(0);
    _layout->addWidget(_card);
    // Both calls need the layouts made above: rows go into _rowsLayout, the footer to the end of
    // _layout.
    setRows(rows);
    setFooter(footer);
}

EditorCard::~EditorCard() = default;

// Rows found in both the old and the new list are kept, the other old ones are deleted at once, so
// callers must not hold on to them. Null entries are skipped.
void EditorCard::setRows(const QList<QWidget *> &rows)
{
    for (QWidget *old : std::as_const(_rows)) {
        if (!rows.contains(old))
            delete old;
    }
    _rows.clear();
    for (QWidget *row : rows) {
        if (!row)
            continue;
        // A kept row is taken out and added again at the end, which brings the layout into the
        // order of the new list.
        _rowsLayout->removeWidget(row);
        row->setParent(_card);
        _rowsLayout->addWidget(row);
        // Qt hides a widget when its parent changes, so it has to be shown again.
        row->show();
        _rows.append(row);
    }
}

void EditorCard::setFooter(QWidget *footer)
{
    // Without this return, a footer handed in a second time would be deleted and then used.
    if (_footer == footer)
        return;
    delete _footer.data();
    _footer = footer;
    if (_footer) {
        _footer->setParent(this);
        _layout->addWidget(_footer);
        _footer->show();
    }
}

void EditorCard::setTitle(const QString &title)
{
    if (_header->text() != title)
        _header->setText(title);
}

QString EditorCard::title() const
{
    return _header->text();
}

void EditorCard::setHeaderHidden(bool hidden)
{
    _hideHeader = hidden;
    _header->setVisible(!hidden);
}

} // namespace qor_editors
