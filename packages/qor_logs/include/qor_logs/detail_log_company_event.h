#pragma once

#include <qor_logs/log_line_types.h>

#include <qor_entities/company.h>
#include <qor_entities/location.h>

#include <QLabel>

namespace qor_logs {

/// "added <key> <company> <location>", trimmed, in green or red.
class DetailLogCompanyEvent final : public QLabel
{
    Q_OBJECT
public:
    DetailLogCompanyEvent(bool added, const QString &key, const Company &company,
        const Location &location, const LogTranslate &translate, QWidget *parent = nullptr);
};

} // namespace qor_logs
