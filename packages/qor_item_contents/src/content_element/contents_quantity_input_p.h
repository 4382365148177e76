#pragma once

#include "view_context_p.h"

#include <view_framework/eliding_label.h>

#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class DetailBodyText;
class TextEditingController;

namespace qor_item_contents::content_views {

/// The quantity field: the kit's detail text body on a line's quantity text.
class ContentsQuantityInput final : public QWidget
{
    Q_OBJECT
public:
    struct Inputs
    {
        QString label;
        bool readOnly = true;
        bool bold = false;
        bool showLabels = true;
        TextEditingController *controller = nullptr;
        /// Connected to the field's focus; the model asks for it.
        QObject *focusNode = nullptr;
        bool canEdit = false;
        bool errorIcon = false;
        /// The struck-through previous count under the field; nullopt shows nothing.
        std::optional<qint64> previousValue;
    };

    explicit ContentsQuantityInput(QWidget *parent = nullptr);
    ~ContentsQuantityInput() override;
    Q_DISABLE_COPY_MOVE(ContentsQuantityInput)

    void setInputs(const Inputs &inputs);
    [[nodiscard]] const Inputs &inputs() const { return _inputs; }
    [[nodiscard]] DetailBodyText *body() const { return _body; }
    [[nodiscard]] bool isEditable() const;
    [[nodiscard]] bool hasErrorIcon() const { return _inputs.errorIcon; }
    /// The struck-through previous count, or nullptr.
    [[nodiscard]] ElidingLabel *previousLabel() const { return _previous; }

private:
    Inputs _inputs;
    DetailBodyText *_body = nullptr;
    QPointer<ElidingLabel> _previous;
    QMetaObject::Connection _focus;
    // A read-only field shows the text as it was set, so it follows its holder itself.
    QMetaObject::Connection _text;
    bool _iconShown = false;
};

/// The field's inputs for `line` below `parentId`: the label of `prefix`.amount and what the
/// model allows; the previous count is left to the caller.
[[nodiscard]] ContentsQuantityInput::Inputs quantityInputsOf(const ViewContext &context,
    ItemContentsDetailModel &model, const ItemContents &line, const QString &prefix,
    const QString &parentId, bool showLabels);

} // namespace qor_item_contents::content_views
