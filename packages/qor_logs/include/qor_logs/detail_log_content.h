#pragma once

#include <qor_logs/log_line_types.h>

#include <qor_entities/item_contents.h>

#include <QColor>
#include <QLabel>
#include <QScrollArea>

namespace qor_logs {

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

} // namespace qor_logs
