#pragma once

#include <qor_transaction_relations/detail/address_element.h>

#include <QPointer>

namespace qor_transaction_relations {

class RelationBuilder;

/// The sender or the receiver of a transaction with its alternative address: the address chooser
/// in a card while the main field is shown, else the button that adds the field. Choices go back
/// into the editor model as base addresses, removals as toggled fields.
class ComplexAddress final : public AddressElement
{
    Q_OBJECT
public:
    ComplexAddress(EditFields mainField, EditFields alternativeField, EditorElements element,
        int columnCount, QWidget *parent = nullptr);
    ~ComplexAddress() override;
    Q_DISABLE_COPY_MOVE(ComplexAddress)

    /// The builder in the card; nullptr while the main field is not shown.
    [[nodiscard]] RelationBuilder *relationBuilder() const;

protected:
    [[nodiscard]] std::unique_ptr<RelationsModel> makeRelationsModel() override;
    [[nodiscard]] EditFields shownField() const override { return _mainField; }
    [[nodiscard]] QString addButtonKey() const override;
    [[nodiscard]] QWidget *makeCard() override;
    void refreshBuilder() override;
    void forgetBuilder() override;

private:
    const EditFields _mainField;
    const EditFields _alternativeField;
    QPointer<RelationBuilder> _builder;
};

} // namespace qor_transaction_relations
