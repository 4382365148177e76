#pragma once

#include <qor_logs/log_line_types.h>

#include <QLabel>

namespace qor_logs {

/// "added <key> <value>" in green, or "removed …" in red; nothing for an updated value.
class DetailLogValueEvent final : public QLabel
{
    Q_OBJECT
public:
    DetailLogValueEvent(bool added, bool updated, const QString &key, const QString &value,
        const LogTranslate &translate, QWidget *parent = nullptr);
};

} // namespace qor_logs
