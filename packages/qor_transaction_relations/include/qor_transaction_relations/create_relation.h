#pragma once

#include <qor_constants/qor_constants.h>

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class QLabel;
class TextEditingController;

namespace qor_editors {
class QorEditorModel;
class QorEditorElement;
} // namespace qor_editors

namespace qor_transaction_relations {

class RelationsModel;

/// The details form of an address: an editor over the relations model's input fields, made
/// anew at each opening; each change goes back to the relations model, which stores it once
/// the user leaves the form.
class CreateRelation final : public QWidget
{
    Q_OBJECT
public:
    explicit CreateRelation(bool isAlternative, QWidget *parent = nullptr);
    ~CreateRelation() override;
    Q_DISABLE_COPY_MOVE(CreateRelation)

    [[nodiscard]] qor_editors::QorEditorModel *editorModel() const { return _editorModel; }
    [[nodiscard]] qor_editors::QorEditorElement *element() const { return _element; }
    /// Why what the form holds is not stored yet (the service refused it, or it has no name);
    /// hidden while there is nothing to say.
    [[nodiscard]] QLabel *problem() const { return _problem; }

private:
    void build();
    [[nodiscard]] std::shared_ptr<TextEditingController> fieldController(EditFields field);
    void followFocus(QWidget *now);
    void showProblem();

    bool _isAlternative;
    bool _holding = false;
    bool _editable = false;
    QPointer<RelationsModel> _relations;
    std::vector<std::weak_ptr<TextEditingController>> _watched;
    qor_editors::QorEditorModel *_editorModel = nullptr;
    qor_editors::QorEditorElement *_element = nullptr;
    QLabel *_problem = nullptr;
};

} // namespace qor_transaction_relations
