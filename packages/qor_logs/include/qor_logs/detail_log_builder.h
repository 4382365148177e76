#pragma once

#include <qor_entities/company.h>
#include <qor_entities/item_contents.h>
#include <qor_entities/location.h>
#include <qor_entities/transaction_log.h>

#include <QColor>
#include <QLabel>
#include <QList>
#include <QScrollArea>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace qor_logs {

/// Turns a translation key into the text shown; the log's texts are not capitalised.
using LogTranslate = std::function<QString(const QString &key)>;

/// The colours of the change lines.
namespace log_colors {
inline constexpr QRgb green = 0xFF4CAF50;
inline constexpr QRgb red = 0xFFF44336;
inline constexpr QRgb orange = 0xFFF2A635;
inline constexpr QRgb neutral = 0xFF000000;
} // namespace log_colors

/// "changed <key> from <old> to <new>", the old value in red and the new one in green. Dates
/// are shown as day-month-year in local time; a date the service sent in a form that cannot be
/// read is shown as it came.
class DetailLogHeader final : public QLabel
{
    Q_OBJECT
public:
    DetailLogHeader(const QString &key, const QString &newValue, const QString &oldValue,
        const LogTranslate &translate, QWidget *parent = nullptr);

    /// The value as the line shows it.
    [[nodiscard]] static QString displayValue(const QString &key, const QString &value);
};

/// "added <key> <value>" in green, or "removed …" in red; nothing for an updated value.
class DetailLogValueEvent final : public QLabel
{
    Q_OBJECT
public:
    DetailLogValueEvent(bool added, bool updated, const QString &key, const QString &value,
        const LogTranslate &translate, QWidget *parent = nullptr);
};

/// "added <key>" and the linked shipment's qord as a link.
class DetailLogLinkedEvent final : public QLabel
{
    Q_OBJECT
public:
    DetailLogLinkedEvent(bool added, const QString &key, const QString &qord,
        const LogTranslate &translate, QWidget *parent = nullptr);

protected:
    bool event(QEvent *event) override;

private:
    void restyle();
    QString _lead;
    QString _target;
};

/// "added <key>" and an attachment's name as a link.
class DetailLogLinkedData final : public QLabel
{
    Q_OBJECT
public:
    DetailLogLinkedData(bool added, const QString &key, const QString &name,
        const LogTranslate &translate, QWidget *parent = nullptr);

protected:
    bool event(QEvent *event) override;

private:
    void restyle();
    QString _lead;
    QString _target;
};

/// "added <key> <company> <location>", trimmed, in green or red.
class DetailLogCompanyEvent final : public QLabel
{
    Q_OBJECT
public:
    DetailLogCompanyEvent(bool added, const QString &key, const Company &company,
        const Location &location, const LogTranslate &translate, QWidget *parent = nullptr);
};

/// One content line: the verb with the unit count, balance, condition and item name.
class DetailLogContent final : public QScrollArea
{
    Q_OBJECT
public:
    DetailLogContent(bool added, bool updated, const ItemContents &newLine,
        const ItemContents &oldLine, const LogTranslate &translate, QWidget *parent = nullptr);

    [[nodiscard]] QString text() const;
    [[nodiscard]] QColor color() const;
    /// Every unit of the line, the ones without a code of their own included: a line the
    /// service reports by count alone has only those.
    [[nodiscard]] static qsizetype lineQuantity(const ItemContents &line);

private:
    QLabel *_label = nullptr;
};

/// The unique-id numbers of an updated content line; nothing otherwise.
class DetailLogIdentifiers final : public QScrollArea
{
    Q_OBJECT
public:
    DetailLogIdentifiers(bool updated, const QStringList &numbers, const LogTranslate &translate,
        QWidget *parent = nullptr);

    [[nodiscard]] QString text() const;
    [[nodiscard]] static bool showsNumbers(bool updated, const QStringList &numbers);

private:
    QLabel *_label = nullptr;
};

/// The change lines of one history entry: the headers of updated header fields, then the lines
/// of the updated, the added and the deleted values, in the service's key order.
class DetailLogBuilder final : public QWidget
{
    Q_OBJECT
public:
    DetailLogBuilder(
        const TransactionLog &entry, const LogTranslate &translate, QWidget *parent = nullptr);

    /// The line views in order; lines that show nothing are not made.
    [[nodiscard]] const QList<QWidget *> &lines() const { return _lines; }

    /// Fields whose update is told as "changed from … to …".
    [[nodiscard]] static bool isHeaderKey(const QString &key);

private:
    void addKeyLines(const std::string &key, const Json &value, bool added, bool updated,
        const LogTranslate &translate);
    void add(QWidget *line);

    QList<QWidget *> _lines;
};

} // namespace qor_logs
