#pragma once

#include <qor_constants/qor_constants.h>

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class CrossFadeSwitcher;
class HeaderField;

namespace qor_editors {
class EditorButton;
class QorEditorModel;
} // namespace qor_editors

namespace qor_transaction_relations {

class RelationsModel;
class SimpleRelationBuilder;

/// A single address of a transaction (the transporter) under a section header: the chooser in a
/// card while the field is shown, else the button that adds the field.
class SimpleAddress final : public QWidget
{
    Q_OBJECT
public:
    SimpleAddress(const QString &titleKey, EditFields field, EditorElements element,
        int columnCount, QWidget *parent = nullptr);
    ~SimpleAddress() override;
    Q_DISABLE_COPY_MOVE(SimpleAddress)

    void refresh();

    /// Made once, when the editor model is first found, and ended with the view.
    [[nodiscard]] RelationsModel *relationsModel() const { return _relationsModel.get(); }
    [[nodiscard]] HeaderField *header() const { return _header; }
    /// The builder in the card; nullptr while the field is not shown.
    [[nodiscard]] SimpleRelationBuilder *relationBuilder() const;
    [[nodiscard]] qor_editors::EditorButton *addButton() const { return _addButton; }
    [[nodiscard]] CrossFadeSwitcher *switcher() const { return _switcher; }

protected:
    bool event(QEvent *event) override;

private:
    void build();
    void makeRelationsModel();

    const QString _titleKey;
    const EditFields _field;
    const EditorElements _element;
    const int _columnCount;
    QPointer<qor_editors::QorEditorModel> _notifier;
    std::unique_ptr<RelationsModel> _relationsModel;
    HeaderField *_header = nullptr;
    CrossFadeSwitcher *_switcher = nullptr;
    qor_editors::EditorButton *_addButton = nullptr;
    QPointer<SimpleRelationBuilder> _builder;
    bool _showsCard = false;
};

} // namespace qor_transaction_relations
