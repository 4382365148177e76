/*
 * Holds the text, colour, link and row helpers that the change lines share. A linked line calls
 * makeLink once for format and mouse handling, then showLink as often as its colours may change,
 * with a lead from linkLead that is already escaped HTML. Plain lines go through setPlain, and
 * scrolling rows call prepareRow before they fill their label.
 */
#include "log_line_support_p.h"

#include "qor_logs_log_p.h"

#include <qor_themes/app_theme.h>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcLogs, "orvane.logs")

namespace qor_logs {

namespace {

QString colorName(QRgb rgb)
{
    // HexRgb leaves the alpha out, so 0xFF24247C becomes "#24247c" for the style attribute.
    return QColor::fromRgba(rgb).name(QColor::HexRgb);
}

} // namespace

// Server texts go into rich text escaped, so a name with markup shows as written.
QString span(const QString &plain, QRgb rgb)
{
    return u"<span style=\"color:"_s + colorName(rgb) + u"\">"_s + plain.toHtmlEscaped()
        + u"</span>"_s;
}

// Rich text keeps the blanks of the texts it joins, as the plain lines do.
QString preserved(const QString &html)
{
    return u"<span style=\"white-space:pre-wrap\">"_s + html + u"</span>"_s;
}

void setPlain(QLabel *label, const QString &text, QRgb rgb)
{
    // The format is set before the text, so a server text that looks like markup is never taken
    // for rich text.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgba(rgb));
    label->setPalette(palette);
}

QString verb(bool added, const LogTranslate &translate)
{
    return translate(added ? u"added"_s : u"removed"_s);
}

void makeLink(QLabel *label)
{
    label->setTextFormat(Qt::RichText);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    // With external links on, QLabel would open the href itself instead of emitting linkActivated,
    // and the handler below would not run.
    label->setOpenExternalLinks(false);
    label->setCursor(Qt::PointingHandCursor);
    // The label is also the context object, so the connection ends with it.
    QObject::connect(label, &QLabel::linkActivated, label,
        [](const QString &link) { qCInfo(lcLogs) << "history link pressed:" << link; });
}

QString linkLead(bool added, const QString &key, const LogTranslate &translate)
{
    return span(verb(added, translate) + u' ' + translate(key) + u' ',
        added ? log_colors::green : log_colors::red);
}

void showLink(QLabel *label, const QString &lead, const QString &href, const QString &target)
{
    const QColor primary = currentTheme(label).colorScheme.primary;
    const QString text = lead + u"<a href=\""_s + href + u"\" style=\"color:"_s + primary.name()
        + u"; text-decoration:none\">"_s + target.toHtmlEscaped() + u"</a>"_s;
    // lead and href go in as they are; only target is escaped here. Comparing first spares the
    // label a new layout when restyle runs with an unchanged colour.
    if (preserved(text) != label->text())
        label->setText(preserved(text));
}

QScrollArea *prepareRow(QScrollArea *area, QLabel *label)
{
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidgetResizable(true);
    area->setBackgroundRole(QPalette::NoRole);
    area->viewport()->setAutoFillBackground(false);
    label->setFixedHeight(lineHeight);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setAutoFillBackground(false);
    // The area takes ownership of the label here. setWidget also turns the label's
    // autoFillBackground on, so it has to be switched off again afterwards or the label would
    // paint over the background behind the row.
    area->setWidget(label);
    label->setAutoFillBackground(false);
    area->setFixedHeight(lineHeight);
    return area;
}

} // namespace qor_logs
