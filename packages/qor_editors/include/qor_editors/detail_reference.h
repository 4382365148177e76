#pragma once

#include <qor_constants/qor_constants.h>

#include <QPointer>
#include <QWidget>

class ElidingLabel;

namespace qor_editors {

class QorEditorModel;

/// The company reference (the referred transaction's qord) of the element; nothing at all while
/// the reference has no qord.
class DetailReference final : public QWidget
{
    Q_OBJECT
public:
    explicit DetailReference(EditorElements element, QWidget *parent = nullptr);
    ~DetailReference() override;
    Q_DISABLE_COPY_MOVE(DetailReference)

    void refresh();

    [[nodiscard]] QWidget *card() const { return _card; }
    [[nodiscard]] ElidingLabel *descriptionLabel() const { return _description; }
    [[nodiscard]] ElidingLabel *qordLabel() const { return _qord; }

private:
    void build();

    const EditorElements _element;
    QPointer<QorEditorModel> _model;
    QWidget *_card = nullptr;
    ElidingLabel *_description = nullptr;
    ElidingLabel *_qord = nullptr;
};

} // namespace qor_editors
