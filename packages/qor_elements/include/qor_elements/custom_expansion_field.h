#pragma once

#include <qor_elements/custom_expansion_controller.h>

#include <QColor>
#include <QPointer>
#include <QWidget>

class AnimatedHeightBox;
class CrossFadeSwitcher;
class QFrame;
class RotatingIconButton;
class RotationIconButtonController;
class QVBoxLayout;

namespace qor_elements_detail {
class ExpansionHeader;
class ViewHolder;
} // namespace qor_elements_detail

/// A header (title over a collapsed or an expanded view, with a turning arrow) that folds a body
/// open and shut as its controller says. The controller is borrowed: the field binds its arrow to
/// it and follows its notifications, and lets go of it when the field is destroyed, so a
/// controller held by a model keeps working after the field has gone.
///
/// The field takes over the views it is given (they are reparented to it).
class CustomExpansionField : public QWidget
{
    Q_OBJECT
public:
    /// `expanded` may be null: the collapsed view then stays while open. `enabled` lets a click
    /// on the header toggle and lets the arrow show (with `showArrow`).
    CustomExpansionField(CustomExpansionController *controller, QWidget *title, QWidget *collapsed,
        QWidget *expanded, QWidget *body, int durationMs = 300, qreal bodyHeight = 0,
        bool enabled = true, bool showArrow = true, bool showDivider = false,
        QWidget *parent = nullptr);
    ~CustomExpansionField() override;

    [[nodiscard]] CustomExpansionController *controller() const { return _controller; }

    void setTitle(QWidget *title);
    void setCollapsedView(QWidget *collapsed);
    void setExpandedView(QWidget *expanded);
    void setBody(QWidget *body);
    void setBodyHeight(qreal bodyHeight);
    /// The field's own "enabled" (a click toggles, the arrow may show); QWidget::setEnabled is
    /// left to mean what it means everywhere else.
    void setFieldEnabled(bool enabled);
    void setShowArrow(bool showArrow);
    void setShowDivider(bool showDivider);

    [[nodiscard]] qreal bodyHeight() const { return _bodyHeight; }
    [[nodiscard]] bool isFieldEnabled() const { return _enabled; }
    [[nodiscard]] bool showArrow() const { return _showArrow; }
    [[nodiscard]] bool showDivider() const { return _showDivider; }

    /// Brings every part in line with the controller and the inputs; idempotent.
    void refresh();

    // What a test or a screenshot looks at.
    [[nodiscard]] QWidget *header() const;
    [[nodiscard]] QWidget *arrow() const;
    /// "keyboard_arrow_up" or "keyboard_arrow_down": picked once, from the controller's state
    /// when the field was made; later changes only turn it.
    [[nodiscard]] QString arrowIconName() const { return _arrowIconName; }
    [[nodiscard]] AnimatedHeightBox *bodyBox() const { return _bodyBox; }
    [[nodiscard]] QWidget *divider() const;
    /// The view under the title that is shown (collapsed or expanded).
    [[nodiscard]] QWidget *shownView() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void bindController();
    void releaseController();
    void replaceView(QPointer<QWidget> &slot, QWidget *view);
    void switchUnderTitle(bool animate);

    QPointer<CustomExpansionController> _controller;
    int _durationMs;
    qreal _bodyHeight;
    bool _enabled;
    bool _showArrow;
    bool _showDivider;
    QString _arrowIconName;
    QColor _arrowColor;
    bool _built = false;
    const void *_refreshedWith = nullptr;

    QPointer<QWidget> _title;
    QPointer<QWidget> _collapsed;
    QPointer<QWidget> _expanded;
    QPointer<QWidget> _body;
    QWidget *_shownUnderTitle = nullptr;
    bool _shownIsExpanded = false;

    QVBoxLayout *_titleColumn = nullptr;
    qor_elements_detail::ExpansionHeader *_header = nullptr;
    CrossFadeSwitcher *_switcher = nullptr;
    RotationIconButtonController *_rotation = nullptr;
    RotatingIconButton *_arrow = nullptr;
    AnimatedHeightBox *_bodyBox = nullptr;
    QFrame *_divider = nullptr;
    QWidget *_stash = nullptr;
};
