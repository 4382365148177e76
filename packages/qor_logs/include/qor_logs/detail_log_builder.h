#pragma once

#include <qor_logs/log_line_types.h>

#include <qor_entities/transaction_log.h>

#include <QList>
#include <QString>
#include <QWidget>

#include <string>

namespace qor_logs {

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
