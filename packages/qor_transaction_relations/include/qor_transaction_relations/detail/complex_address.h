#pragma once

#include <qor_constants/qor_constants.h>

#include <QPointer>
#include <QWidget>

#include <memory>

class CrossFadeSwitcher;

namespace qor_editors {
class EditorButton;
class QorEditorModel;
} // namespace qor_editors

namespace qor_transaction_relations {

class RelationBuilder;
class RelationsModel;

/// The sender or the receiver of a transaction with its alternative address: the address chooser
/// in a card while the main field is shown, else the button that adds the field. Choices go back
/// into the editor model as base addresses, removals as toggled fields.
class ComplexAddress final : public QWidget
{
    Q_OBJECT
public:
    ComplexAddress(EditFields mainField, EditFields alternativeField, EditorElements element,
        int columnCount, QWidget *parent = nullptr);
    ~ComplexAddress() override;
    Q_DISABLE_COPY_MOVE(ComplexAddress)

    void refresh();

    /// Made once, when the editor model is first found, and ended with the view.
    [[nodiscard]] RelationsModel *relationsModel() const { return _relationsModel.get(); }
    /// The builder in the card; nullptr while the main field is not shown.
    [[nodiscard]] RelationBuilder *relationBuilder() const;
    [[nodiscard]] qor_editors::EditorButton *addButton() const { return _addButton; }
    [[nodiscard]] CrossFadeSwitcher *switcher() const { return _switcher; }

protected:
    bool event(QEvent *event) override;

private:
    void build();
    void makeRelationsModel();

    const EditFields _mainField;
    const EditFields _alternativeField;
    const EditorElements _element;
    const int _columnCount;
    QPointer<qor_editors::QorEditorModel> _notifier;
    std::unique_ptr<RelationsModel> _relationsModel;
    CrossFadeSwitcher *_switcher = nullptr;
    qor_editors::EditorButton *_addButton = nullptr;
    QPointer<RelationBuilder> _builder;
    bool _showsCard = false;
};

} // namespace qor_transaction_relations
