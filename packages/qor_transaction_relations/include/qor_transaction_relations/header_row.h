#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QToolButton;

namespace qor_transaction_relations {

/// The title of an address and, while it may be removed, a delete icon.
class HeaderRow final : public QWidget
{
    Q_OBJECT
public:
    HeaderRow(const QString &titleKey, bool isAlternative, QWidget *parent = nullptr);
    ~HeaderRow() override;
    Q_DISABLE_COPY_MOVE(HeaderRow)

    void refresh();
    [[nodiscard]] QLabel *title() const { return _title; }
    [[nodiscard]] QToolButton *deleteButton() const { return _delete; }

private:
    QString _titleKey;
    bool _isAlternative;
    QLabel *_title = nullptr;
    QToolButton *_delete = nullptr;
};

} // namespace qor_transaction_relations
