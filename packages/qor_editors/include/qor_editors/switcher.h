#pragma once

#include <qor_constants/qor_constants.h>

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class CrossFadeSwitcher;
class KeyedSlot;

namespace qor_editors {

class QorEditorModel;

/// Shows an element's view while the host says the element is shown, and an empty box that
/// takes no room while it is not, cross-fading between the two. The view below is made for the
/// switch key: a new key starts it afresh, the same key keeps it. The additional-information
/// element is always shown and never restarts.
class ElementSwitcher final : public QWidget
{
    Q_OBJECT
public:
    /// Makes the element's view as a child of `parent`, which is already in the view tree.
    using ViewFactory = std::function<QWidget *(QWidget *parent)>;

    ElementSwitcher(ViewFactory view, EditorElements element, const QString &switchKey,
        QWidget *parent = nullptr);
    ~ElementSwitcher() override;
    Q_DISABLE_COPY_MOVE(ElementSwitcher)

    static constexpr int fadeDurationMs = 300;

    void setSwitchKey(const QString &switchKey);
    [[nodiscard]] QString switchKey() const { return _switchKey; }
    [[nodiscard]] EditorElements element() const { return _element; }

    /// Follows the host's answer on whether the element is shown; idempotent.
    void refresh();

    /// The element's view while it is shown (nullptr while the empty box is).
    [[nodiscard]] QWidget *view() const;
    [[nodiscard]] bool isShowingView() const { return _showing; }
    /// The fading container of the current key; nullptr for the always-shown element.
    [[nodiscard]] CrossFadeSwitcher *fader() const;
    [[nodiscard]] KeyedSlot *slot() const { return _slot; }

protected:
    bool event(QEvent *event) override;

private:
    [[nodiscard]] bool isElementVisible() const;
    void followShowing();
    [[nodiscard]] std::unique_ptr<QWidget> makeShown(QWidget *parent, bool visible);

    ViewFactory _viewFactory;
    EditorElements _element;
    QString _switchKey;
    QPointer<QorEditorModel> _model;
    KeyedSlot *_slot = nullptr;
    QPointer<QWidget> _view;
    bool _showing = false;
};

} // namespace qor_editors
