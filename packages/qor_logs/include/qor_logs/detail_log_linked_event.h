#pragma once

#include <qor_logs/log_line_types.h>

#include <QLabel>
#include <QString>

namespace qor_logs {

/// "added <key>" and the linked shipment's qord as a link.
class DetailLogLinkedEvent final : public QLabel
{
    Q_OBJECT
public:
    DetailLogLinkedEvent(bool added, const QString &key, const QString &qord,
        const LogTranslate &translate, QWidget *parent = nullptr);

private:
    void restyle();
    QString _lead;
    QString _target;
};

} // namespace qor_logs
