#pragma once

#include <qor_modals/signature_image.h>

#include <QWidget>

class QToolButton;
class SignatureCanvas;

/// The drawing area of the signature pad: a white framed area that records the strokes of the
/// mouse or a pen in black (thinner the faster the pointer moves, or by the pen's pressure),
/// and above it a refresh button that clears them.
class SignatureInput final : public QWidget
{
    Q_OBJECT
public:
    explicit SignatureInput(QWidget *parent = nullptr);
    ~SignatureInput() override;
    Q_DISABLE_COPY_MOVE(SignatureInput)

    [[nodiscard]] const SignatureStrokes &strokes() const;
    [[nodiscard]] bool isEmpty() const;
    void clear();

    /// Where the strokes are drawn.
    [[nodiscard]] QWidget *drawingArea() const;
    [[nodiscard]] QToolButton *clearButton() const { return _clearButton; }

    /// Follows the theme's colours.
    void refresh();

Q_SIGNALS:
    void strokesChanged();

protected:
    void changeEvent(QEvent *event) override;

private:
    SignatureCanvas *_canvas = nullptr;
    QToolButton *_clearButton = nullptr;
};
