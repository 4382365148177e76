#pragma once

#include <QWidget>

class TextFieldWidget;

namespace qor_transaction_relations {

/// The search field of an address, bound to the search text both addresses share; plain text
/// once the address is complete or may not be changed.
class SelectionRow final : public QWidget
{
    Q_OBJECT
public:
    explicit SelectionRow(bool isAlternative, QWidget *parent = nullptr);
    ~SelectionRow() override;
    Q_DISABLE_COPY_MOVE(SelectionRow)

    void refresh();
    [[nodiscard]] TextFieldWidget *field() const { return _field; }

private:
    bool _isAlternative;
    TextFieldWidget *_field = nullptr;
};

} // namespace qor_transaction_relations
