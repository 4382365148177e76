#include <qor_logs/detail_log_builder.h>

#include "qor_logs_log_p.h"

#include <qor_core_support/date_time.h>
#include <qor_entities/transaction.h>
#include <qor_themes/app_theme.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <array>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcLogs, "orvane.logs")

namespace qor_logs {

namespace {

constexpr int lineHeight = 20;

QString colorName(QRgb rgb)
{
    return QColor::fromRgba(rgb).name(QColor::HexRgb);
}

/// Server texts go into rich text escaped, so a name with markup shows as written.
QString span(const QString &plain, QRgb rgb)
{
    return u"<span style=\"color:"_s + colorName(rgb) + u"\">"_s + plain.toHtmlEscaped()
        + u"</span>"_s;
}

/// Rich text keeps the blanks of the texts it joins, as the plain lines do.
QString preserved(const QString &html)
{
    return u"<span style=\"white-space:pre-wrap\">"_s + html + u"</span>"_s;
}

void setPlain(QLabel *label, const QString &text, QRgb rgb)
{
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

/// A text value as the log shows it; a value of another kind in its JSON form.
QString textOf(const Json &value)
{
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    if (value.is_null())
        return {};
    return QString::fromStdString(value.dump());
}

const Json &memberOf(const Json &value, const char *key)
{
    static const Json none;
    if (!value.is_object())
        return none;
    const auto it = value.find(key);
    return it == value.end() ? none : *it;
}

void makeLink(QLabel *label)
{
    label->setTextFormat(Qt::RichText);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    label->setOpenExternalLinks(false);
    label->setCursor(Qt::PointingHandCursor);
    QObject::connect(label, &QLabel::linkActivated, label,
        [](const QString &link) { qCInfo(lcLogs) << "history link pressed:" << link; });
}

} // namespace

// --- DetailLogHeader ---

DetailLogHeader::DetailLogHeader(const QString &key, const QString &newValue,
    const QString &oldValue, const LogTranslate &translate, QWidget *parent)
    : QLabel(parent)
{
    const QString lead
        = translate(u"changed"_s) + u' ' + translate(key) + u' ' + translate(u"from"_s) + u' ';
    const QString middle = u' ' + translate(u"to"_s) + u' ';
    setTextFormat(Qt::RichText);
    setText(preserved(span(lead, log_colors::neutral)
        + span(displayValue(key, oldValue), log_colors::red) + span(middle, log_colors::neutral)
        + span(displayValue(key, newValue), log_colors::green)));
    // May shrink below its text in a narrow column.
    setMinimumWidth(1);
}

QString DetailLogHeader::displayValue(const QString &key, const QString &value)
{
    if (key != u"date"_s)
        return value;
    if (const std::optional<DateTime> date = DateTime::tryParse(value))
        return Transaction::parseDate(date->toLocal());
    return value;
}

// --- DetailLogValueEvent ---

DetailLogValueEvent::DetailLogValueEvent(bool added, bool updated, const QString &key,
    const QString &value, const LogTranslate &translate, QWidget *parent)
    : QLabel(parent)
{
    setFixedHeight(lineHeight);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    if (updated) {
        setTextFormat(Qt::PlainText);
        hide();
        return;
    }
    setPlain(this, verb(added, translate) + u' ' + translate(key) + u' ' + value,
        added ? log_colors::green : log_colors::red);
}

// --- DetailLogLinkedEvent and DetailLogLinkedData ---

DetailLogLinkedEvent::DetailLogLinkedEvent(bool added, const QString &key, const QString &qord,
    const LogTranslate &translate, QWidget *parent)
    : QLabel(parent)
    , _lead(span(verb(added, translate) + u' ' + translate(key) + u' ',
          added ? log_colors::green : log_colors::red))
    , _target(qord)
{
    setFixedHeight(lineHeight);
    makeLink(this);
    restyle();
}

bool DetailLogLinkedEvent::event(QEvent *event)
{
    const bool handled = QLabel::event(event);
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        restyle();
    return handled;
}

void DetailLogLinkedEvent::restyle()
{
    const QColor primary = currentTheme(this).colorScheme.primary;
    const QString text = _lead + u"<a href=\"log:qord\" style=\"color:"_s + primary.name()
        + u"; text-decoration:none\">"_s + _target.toHtmlEscaped() + u"</a>"_s;
    if (preserved(text) != QLabel::text())
        setText(preserved(text));
}

DetailLogLinkedData::DetailLogLinkedData(bool added, const QString &key, const QString &name,
    const LogTranslate &translate, QWidget *parent)
    : QLabel(parent)
    , _lead(span(verb(added, translate) + u' ' + translate(key) + u' ',
          added ? log_colors::green : log_colors::red))
    , _target(name)
{
    makeLink(this);
    restyle();
}

bool DetailLogLinkedData::event(QEvent *event)
{
    const bool handled = QLabel::event(event);
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        restyle();
    return handled;
}

void DetailLogLinkedData::restyle()
{
    const QColor primary = currentTheme(this).colorScheme.primary;
    const QString text = _lead + u"<a href=\"log:attachment\" style=\"color:"_s + primary.name()
        + u"; text-decoration:none\">"_s + _target.toHtmlEscaped() + u"</a>"_s;
    if (preserved(text) != QLabel::text())
        setText(preserved(text));
}

// --- DetailLogCompanyEvent ---

DetailLogCompanyEvent::DetailLogCompanyEvent(bool added, const QString &key, const Company &company,
    const Location &location, const LogTranslate &translate, QWidget *parent)
    : QLabel(parent)
{
    setFixedHeight(lineHeight);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    const QString text = verb(added, translate) + u' ' + translate(key) + u' ' + company.name()
        + u' ' + location.name();
    setPlain(this, text.trimmed(), added ? log_colors::green : log_colors::red);
}

// --- DetailLogContent ---

namespace {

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
    area->setWidget(label);
    label->setAutoFillBackground(false);
    area->setFixedHeight(lineHeight);
    return area;
}

} // namespace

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
        lead = translate(u"changed"_s) + u' ' + QString::number(lineQuantity(oldLine)) + u'x';
        rgb = log_colors::orange;
    } else {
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
    return line.getQuantity({.excludeInternal = false});
}

// --- DetailLogIdentifiers ---

DetailLogIdentifiers::DetailLogIdentifiers(
    bool updated, const QStringList &numbers, const LogTranslate &translate, QWidget *parent)
    : QScrollArea(parent)
    , _label(new QLabel)
{
    prepareRow(this, _label);
    if (!showsNumbers(updated, numbers)) {
        hide();
        return;
    }
    setPlain(_label,
        translate(u"item_contents.unique_identifiers"_s) + u": "_s + numbers.join(u", "_s),
        log_colors::neutral);
}

QString DetailLogIdentifiers::text() const
{
    return _label->text();
}

bool DetailLogIdentifiers::showsNumbers(bool updated, const QStringList &numbers)
{
    return updated && !numbers.isEmpty();
}

// --- DetailLogBuilder ---

bool DetailLogBuilder::isHeaderKey(const QString &key)
{
    static const std::array<QStringView, 9> keys {u"orderNumber", u"number", u"cmrbol", u"date",
        u"note", u"purchaseReference", u"transportNumber", u"transportStopNumber",
        u"transporterNote"};
    return std::find(keys.begin(), keys.end(), QStringView(key)) != keys.end();
}

DetailLogBuilder::DetailLogBuilder(
    const TransactionLog &entry, const LogTranslate &translate, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);

    const LogChanges &changes = entry.changes();
    const Json &updated = changes.updated();
    if (updated.is_object()) {
        for (auto it = updated.begin(); it != updated.end(); ++it) {
            const QString key = QString::fromStdString(it.key());
            if (isHeaderKey(key))
                add(new DetailLogHeader(key, textOf(memberOf(it.value(), "new")),
                    textOf(memberOf(it.value(), "old")), translate));
        }
        for (auto it = updated.begin(); it != updated.end(); ++it)
            addKeyLines(it.key(), it.value(), false, true, translate);
    }
    const Json &added = changes.added();
    if (added.is_object()) {
        for (auto it = added.begin(); it != added.end(); ++it)
            addKeyLines(it.key(), it.value(), true, false, translate);
    }
    const Json &deleted = changes.deleted();
    if (deleted.is_object()) {
        for (auto it = deleted.begin(); it != deleted.end(); ++it)
            addKeyLines(it.key(), it.value(), false, false, translate);
    }
}

void DetailLogBuilder::add(QWidget *line)
{
    line->setParent(this);
    layout()->addWidget(line);
    _lines << line;
}

void DetailLogBuilder::addKeyLines(const std::string &key, const Json &value, bool added,
    bool updated, const LogTranslate &translate)
{
    const QString name = QString::fromStdString(key);
    const auto entries = [&value]() -> const Json & {
        static const Json none = Json::array();
        return value.is_array() ? value : none;
    };
    if (key == "linkedShipments") {
        for (const Json &entry : entries())
            add(new DetailLogLinkedEvent(added, name, textOf(memberOf(entry, "qord")), translate));
    } else if (key == "cc") {
        for (const Json &entry : entries())
            add(new DetailLogCompanyEvent(added, name,
                Company::fromDynamic(memberOf(entry, "company")),
                Location::fromDynamic(memberOf(entry, "location")), translate));
    } else if (key == "content") {
        for (const Json &entry : entries()) {
            const ItemContents newLine
                = ItemContents::fromDynamic(updated ? memberOf(entry, "new") : entry);
            const ItemContents oldLine
                = ItemContents::fromDynamic(updated ? memberOf(entry, "old") : entry);
            add(new DetailLogContent(added, updated, newLine, oldLine, translate));
            const QStringList numbers = newLine.displayCodes();
            if (DetailLogIdentifiers::showsNumbers(updated, numbers))
                add(new DetailLogIdentifiers(updated, numbers, translate));
        }
    } else if (key == "transporter") {
        add(new DetailLogCompanyEvent(added, name, Company::fromDynamic(memberOf(value, "company")),
            Location::fromDynamic(memberOf(value, "location")), translate));
    } else if (key == "attachments") {
        for (const Json &entry : entries())
            add(new DetailLogLinkedData(added, name, textOf(memberOf(entry, "name")), translate));
    } else if (value.is_string() && !updated) {
        // An updated plain value is told by its header line, or not at all.
        add(new DetailLogValueEvent(added, updated, name, textOf(value), translate));
    }
}

} // namespace qor_logs
