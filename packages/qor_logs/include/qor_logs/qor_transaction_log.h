#pragma once

#include <qor_logs/detail_log_builder.h>
#include <qor_logs/log_painter.h>

#include <qor_entities/transaction_log.h>

#include <QList>
#include <QStringList>
#include <QWidget>

namespace qor_logs {

/// One history entry: the timeline mark beside the code and reason, the company and location,
/// the change lines, the transporter's note, the user and the date. An entry whose code names
/// no known kind shows nothing.
class QorTransactionLog final : public QWidget
{
    Q_OBJECT
public:
    QorTransactionLog(const TransactionLog &entry, bool first, bool last,
        const LogTranslate &translate, QWidget *parent = nullptr);

    /// 20 per changed record, 20 more for a transporter's note.
    [[nodiscard]] static int changeHeight(const TransactionLog &entry);
    [[nodiscard]] static int painterHeight(const TransactionLog &entry);

    /// Null for an entry that shows nothing.
    [[nodiscard]] LogPainter *painter() const { return _painter; }
    [[nodiscard]] DetailLogBuilder *changes() const { return _changes; }
    /// The texts of the entry's own lines (heading, company, location, note, user, date), in
    /// order, for the ones it shows.
    [[nodiscard]] QStringList texts() const;

private:
    LogPainter *_painter = nullptr;
    DetailLogBuilder *_changes = nullptr;
    QList<QWidget *> _labels;
};

} // namespace qor_logs
