#pragma once

#include <qor_transaction_relations/detail/address_element.h>

#include <QPointer>
#include <QString>

namespace qor_transaction_relations {

class SimpleRelationBuilder;

/// A single address of a transaction (the transporter) under a section header: the chooser in a
/// card while the field is shown, else the button that adds the field.
class SimpleAddress final : public AddressElement
{
    Q_OBJECT
public:
    SimpleAddress(const QString &titleKey, EditFields field, EditorElements element,
        int columnCount, QWidget *parent = nullptr);
    ~SimpleAddress() override;
    Q_DISABLE_COPY_MOVE(SimpleAddress)

    [[nodiscard]] HeaderField *header() const { return titleHeader(); }
    /// The builder in the card; nullptr while the field is not shown.
    [[nodiscard]] SimpleRelationBuilder *relationBuilder() const;

protected:
    [[nodiscard]] std::unique_ptr<RelationsModel> makeRelationsModel() override;
    [[nodiscard]] std::optional<QString> titleKey() const override { return _titleKey; }
    [[nodiscard]] EditFields shownField() const override { return _field; }
    [[nodiscard]] QString addButtonKey() const override;
    [[nodiscard]] QWidget *makeCard() override;
    void refreshBuilder() override;
    void forgetBuilder() override;

private:
    const QString _titleKey;
    const EditFields _field;
    QPointer<SimpleRelationBuilder> _builder;
};

} // namespace qor_transaction_relations
