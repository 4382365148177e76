/*
 * Shows one item line of a change as a sideways-scrolling row: verb, quantity, balance, condition
 * and English item name. The two flags pick verb, colour and which line supplies the quantity,
 * with added winning over updated; the rest is read from newLine.
 */
#include <qor_logs/detail_log_content.h>

#include "log_line_support_p.h"

using namespace Qt::StringLiterals;

namespace qor_logs {

DetailLogContent::DetailLogContent(bool added, bool updated, const ItemContents &newLine,
    const ItemContents &oldLine, const LogTranslate &translate, QWidget *parent)
    : QScrollArea(parent)
    , _label(new QLabel)
{
    prepareRow(this, _label);
    QString lead;
    QRgb rgb = log_colors::red;
    if (added) {
        lead = translate(u"added"_s) + u' ' + QString::number(lineQuantity(newLine)) + u'x';
        rgb = log_colors::green;
    } else if (updated) {
        // Counts the line before the change: from 1 to 3 units it reads "changed 1x".
        lead = translate(u"changed"_s) + u' ' + QString::number(lineQuantity(oldLine)) + u'x';
        rgb = log_colors::orange;
    } else {
        // Reads newLine here too, so a caller passes a removed line as newLine.
        lead = translate(u"removed"_s) + u' ' + QString::number(lineQuantity(newLine)) + u'x';
    }
    const QString text = lead + u' '
        + translate(u"item_contents_"_s + enumNameView(newLine.balance())) + u' '
        + translate(u"item_contents_"_s + enumNameView(newLine.condition())) + u' '
        + newLine.item().getName(u"en"_s);
    setPlain(_label, text, rgb);
}

QString DetailLogContent::text() const
{
    return _label->text();
}

QColor DetailLogContent::color() const
{
    return _label->palette().color(QPalette::WindowText);
}

qsizetype DetailLogContent::lineQuantity(const ItemContents &line)
{
    // Units without a code count as well.
    return line.getQuantity({.excludeInternal = false});
}

} // namespace qor_logs
