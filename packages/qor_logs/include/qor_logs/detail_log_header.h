#pragma once

#include <qor_logs/log_line_types.h>

#include <QLabel>

namespace qor_logs {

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

} // namespace qor_logs
