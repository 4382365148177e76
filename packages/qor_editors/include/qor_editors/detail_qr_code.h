#pragma once

#include <qor_constants/qor_constants.h>

#include <QPointer>
#include <QWidget>

#include <memory>

class CustomExpansionController;
class CustomExpansionField;
class ElidingLabel;
class HeaderField;

namespace qor_editors {

class QorEditorModel;
class QrCodeView;

/// The element's qord as text and as a QR code that folds open under it. The fold's state is
/// the view's own: a rebuilt view starts expanded exactly when it does not start collapsed.
class DetailQrCode final : public QWidget
{
    Q_OBJECT
public:
    DetailQrCode(EditorElements element, bool startCollapsed, QWidget *parent = nullptr);
    ~DetailQrCode() override;
    Q_DISABLE_COPY_MOVE(DetailQrCode)

    void refresh();

    [[nodiscard]] HeaderField *header() const { return _header; }
    [[nodiscard]] CustomExpansionField *field() const { return _field; }
    [[nodiscard]] CustomExpansionController *controller() const { return _controller.get(); }
    [[nodiscard]] ElidingLabel *valueLabel() const { return _value; }
    [[nodiscard]] QrCodeView *qrCode() const { return _qrCode; }

private:
    void build();

    const EditorElements _element;
    const bool _startCollapsed;
    QPointer<QorEditorModel> _model;
    std::unique_ptr<CustomExpansionController> _controller;
    HeaderField *_header = nullptr;
    CustomExpansionField *_field = nullptr;
    ElidingLabel *_label = nullptr;
    ElidingLabel *_value = nullptr;
    QrCodeView *_qrCode = nullptr;
};

} // namespace qor_editors
