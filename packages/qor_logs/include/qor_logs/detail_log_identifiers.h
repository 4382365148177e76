#pragma once

#include <qor_logs/log_line_types.h>

#include <QLabel>
#include <QScrollArea>
#include <QStringList>

namespace qor_logs {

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

} // namespace qor_logs
