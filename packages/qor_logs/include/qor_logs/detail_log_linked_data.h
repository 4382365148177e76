#pragma once

#include <qor_logs/log_line_types.h>

#include <QLabel>
#include <QString>

namespace qor_logs {

/// "added <key>" and an attachment's name as a link.
class DetailLogLinkedData final : public QLabel
{
    Q_OBJECT
public:
    DetailLogLinkedData(bool added, const QString &key, const QString &name,
        const LogTranslate &translate, QWidget *parent = nullptr);

private:
    void restyle();
    QString _lead;
    QString _target;
};

} // namespace qor_logs
