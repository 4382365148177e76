#pragma once

#include <qor_constants/qor_constants.h>

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class BaseAddress;
class CrossFadeSwitcher;
class HeaderField;

namespace qor_editors {
class EditorButton;
class QorEditorModel;
} // namespace qor_editors

namespace qor_transaction_relations {

class RelationsModel;

/// What the address editors share: one relations model made when the editor model is first
/// found, an optional header, the chooser in a cross-faded card while the shown field is
/// visible, and the button that adds that field otherwise. A subclass supplies the model's
/// callbacks and the builder in the card, and calls refresh() at the end of its constructor.
class AddressElement : public QWidget
{
    Q_OBJECT
public:
    ~AddressElement() override;
    Q_DISABLE_COPY_MOVE(AddressElement)

    void refresh();

    /// Made once, when the editor model is first found, and ended with the view.
    [[nodiscard]] RelationsModel *relationsModel() const { return _relationsModel.get(); }
    [[nodiscard]] qor_editors::EditorButton *addButton() const { return _addButton; }
    [[nodiscard]] CrossFadeSwitcher *switcher() const { return _switcher; }

protected:
    AddressElement(EditorElements element, int columnCount, QWidget *parent);

    [[nodiscard]] EditorElements element() const { return _element; }
    [[nodiscard]] qor_editors::QorEditorModel *notifier() const;
    /// nullptr for an editor without a title.
    [[nodiscard]] HeaderField *titleHeader() const { return _header; }

    // Edits handed to the editor model; dropped while none is found.
    void focusOnElement() const;
    void toggleField(EditFields field) const;
    void changeBaseAddress(EditFields field, const BaseAddress &address) const;

    /// The model lives exactly as long as this view, so its callbacks may name the view.
    [[nodiscard]] virtual std::unique_ptr<RelationsModel> makeRelationsModel() = 0;
    /// The header's translation key; none for an editor without a header.
    [[nodiscard]] virtual std::optional<QString> titleKey() const { return std::nullopt; }
    /// Decides whether the card shows, and is the field the add button toggles.
    [[nodiscard]] virtual EditFields shownField() const = 0;
    [[nodiscard]] virtual QString addButtonKey() const = 0;
    /// Makes the builder, keeps it, and returns the card holding it.
    [[nodiscard]] virtual QWidget *makeCard() = 0;
    virtual void refreshBuilder() = 0;
    virtual void forgetBuilder() = 0;

private:
    void build();

    const EditorElements _element;
    const int _columnCount;
    QPointer<qor_editors::QorEditorModel> _notifier;
    std::unique_ptr<RelationsModel> _relationsModel;
    HeaderField *_header = nullptr;
    CrossFadeSwitcher *_switcher = nullptr;
    qor_editors::EditorButton *_addButton = nullptr;
    bool _showsCard = false;
};

} // namespace qor_transaction_relations
