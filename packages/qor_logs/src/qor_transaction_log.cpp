/*
 * Lays out one history entry: the timeline strip on the left, and on the right a column with
 * heading, names, change lines, note, user and date. The strip's height is not measured from that
 * column but computed from the number of change records and the note, so the constants here have
 * to agree with the heights the rows really take. Each label that shows a text of the entry itself
 * is also kept in _labels, in display order, which is what texts() reads back.
 */
#include <qor_logs/qor_transaction_log.h>

#include <qor_themes/app_theme.h>
#include <view_framework/eliding_label.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qor_logs {

namespace {

// The height of an entry without changes or note; each change record and a note add recordHeight.
constexpr int baseHeight = 124;
constexpr int recordHeight = 20;

void applyStyle(QLabel *label, const TextStyle &textStyle)
{
    label->setFont(textStyle.font);
    QPalette palette = label->palette();
    // A theme style may carry no valid colour, and the neutral log colour then stands in.
    palette.setColor(QPalette::WindowText,
        textStyle.color.isValid() ? textStyle.color : QColor::fromRgba(log_colors::neutral));
    label->setPalette(palette);
}

TextStyle smallTitle(const AppTheme &theme)
{
    TextStyle small = theme.textTheme.titleMedium.withPixelSize(12);
    // Line height as a factor of the font size: 16 pixels for a 12 pixel font.
    small.height = 16.0 / 12.0;
    return small;
}

// A name on one line that gives up room to its neighbour in a narrow column and then ends in
// "…" rather than being cut off mid-letter.
ElidingLabel *nameLabel(const QString &text, const AppTheme &theme)
{
    auto *label = new ElidingLabel(text);
    label->setMaxLines(1);
    label->setFont(theme.textTheme.titleMedium.font);
    label->setColor(theme.textTheme.titleMedium.color.isValid()
            ? theme.textTheme.titleMedium.color
            : QColor::fromRgba(log_colors::neutral));
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return label;
}

QLabel *plainLabel(const QString &text)
{
    auto *label = new QLabel;
    // Set before the text, so names and reasons from the entry show as written even when they
    // contain markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

} // namespace

int QorTransactionLog::changeHeight(const TransactionLog &entry)
{
    // One row for each record, plus one for a note: two records and a note give 60, and with the
    // base the strip is 184 high.
    return int(entry.changes().countRecords()) * recordHeight
        + (entry.transporterNote().isEmpty() ? 0 : recordHeight);
}

int QorTransactionLog::painterHeight(const TransactionLog &entry)
{
    return baseHeight + changeHeight(entry);
}

QorTransactionLog::QorTransactionLog(const TransactionLog &entry, bool first, bool last,
    const LogTranslate &translate, QWidget *parent)
    : QWidget(parent)
{
    // An entry whose code is not mapped takes no room. Returning here leaves the view without
    // layout, painter, change lines or labels, so callers must expect painter() and changes() to
    // be null.
    if (entry.logCode() == TransactionLogCodes::unMapped) {
        setFixedSize(0, 0);
        return;
    }
    // Without a parent there is no widget to look the theme up from. The theme is read once, here,
    // and these labels are not styled again later.
    const AppTheme &theme = parent ? currentTheme(parent) : *defaultTheme();

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->setAlignment(Qt::AlignTop);
    _painter = new LogPainter(last, first, painterHeight(entry), this);
    row->addWidget(_painter, 0, Qt::AlignTop);

    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->setAlignment(Qt::AlignTop);
    row->addLayout(column, 1);

    QLabel *heading = plainLabel(translate(entry.code()) + u' ' + entry.reason());
    applyStyle(heading, theme.textTheme.bodyLarge);
    heading->setFixedHeight(40);
    heading->setContentsMargins(0, 16, 0, 0);
    heading->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    column->addWidget(heading);
    _labels << heading;

    // Presence is decided by the id, not the name, so a company with an id and an empty name still
    // gets its label.
    const bool hasCompany = !entry.company().id().isEmpty();
    const bool hasLocation = !entry.location().id().isEmpty();
    if (hasCompany || hasLocation) {
        auto *names = new QHBoxLayout;
        // The kit's label paints over its whole box, so the gaps around the names are the
        // row's: 4 above, 8 between and 4 after.
        names->setContentsMargins(0, 4, 4, 0);
        names->setSpacing(8);
        if (hasCompany) {
            ElidingLabel *company = nameLabel(entry.company().name(), theme);
            names->addWidget(company);
            _labels << company;
        }
        if (hasLocation) {
            ElidingLabel *location = nameLabel(entry.location().name(), theme);
            names->addWidget(location);
            _labels << location;
        }
        // Takes the spare width, so that in a wide column both names stay together on the left.
        names->addStretch(1);
        column->addLayout(names);
    }

    _changes = new DetailLogBuilder(entry, translate, this);
    _changes->setContentsMargins(0, 0, 10, 0);
    column->addWidget(_changes);

    const TextStyle small = smallTitle(theme);
    if (!entry.transporterNote().isEmpty()) {
        // Rich text for the two styles in one line; both parts are escaped.
        auto *note = new QLabel;
        note->setTextFormat(Qt::RichText);
        // arg() runs on the literal alone, before the note is joined on, so a "%1" typed in a note
        // stays as it is.
        note->setText(u"<span style=\"font-weight:%1; font-size:12px\">"_s.arg(
                          small.font.weight() >= QFont::DemiBold ? 600 : 500)
            + translate(u"note_added"_s).toHtmlEscaped() + u"</span> "_s
            + entry.transporterNote().toHtmlEscaped());
        auto *scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setWidgetResizable(true);
        scroll->viewport()->setAutoFillBackground(false);
        scroll->setWidget(note);
        // setWidget has just switched the fill on, so this line must stay after it.
        note->setAutoFillBackground(false);
        // The same 20 pixels that changeHeight adds for a note; change both together.
        scroll->setFixedHeight(20);
        scroll->setContentsMargins(0, 0, 10, 0);
        column->addWidget(scroll);
        _labels << note;
    }
    if (!entry.user().id().isEmpty()) {
        QLabel *user = plainLabel(entry.user().firstName() + u' ' + entry.user().lastName());
        applyStyle(user, small);
        column->addWidget(user);
        _labels << user;
    }
    QLabel *date = plainLabel(entry.formattedDate());
    applyStyle(date, small);
    date->setContentsMargins(0, 4, 0, 16);
    column->addWidget(date);
    _labels << date;
    column->addStretch(1);
}

QStringList QorTransactionLog::texts() const
{
    QStringList out;
    // The labels are of two classes, so the text is read through the "text" property. Elided names
    // come back whole, and the note comes back as HTML.
    for (const QWidget *label : _labels)
        out << label->property("text").toString();
    return out;
}

} // namespace qor_logs
