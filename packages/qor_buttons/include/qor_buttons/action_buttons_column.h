#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QVBoxLayout;
class QVariantAnimation;
class QorActionButton;
class RotatingIconButton;
class RotationIconButtonController;

/// The expandable column of action buttons at the foot of a screen. The owner names its
/// actions and answers everything about each one through callbacks, which are asked again at
/// every refresh(). Collapsed it shows the actions the owner gives for "collapsed"; a toggle
/// (shown when the full list has more than one action) expands it to the full list. The
/// expanded state is the column's own and survives refreshes.
class QorActionButtonsColumn final : public QWidget
{
    Q_OBJECT
public:
    struct Callbacks
    {
        /// The action names to show for an expanded (true) or collapsed (false) column.
        std::function<QStringList(bool expanded)> actions;
        std::function<bool(const QString &action)> enabled;
        /// Optional; no callback, or an invalid colour, keeps the button's own colour.
        std::function<QColor(const QString &action)> backgroundColor;
        std::function<QColor(const QString &action)> foregroundColor;
        std::function<QColor(const QString &action)> borderColor;
        std::function<QString(const QString &action)> label;
        /// False: pressing the action first flips the expanded state.
        std::function<bool(const QString &action)> keepExpanded;
        std::function<void(const QString &action)> press;
        /// Optional: a Material icon name per action.
        std::function<QString(const QString &action)> icon;
    };

    explicit QorActionButtonsColumn(Callbacks callbacks, int durationMs = 300,
        int buttonHeight = 65, QWidget *parent = nullptr);
    ~QorActionButtonsColumn() override;
    Q_DISABLE_COPY_MOVE(QorActionButtonsColumn)

    /// Asks the callbacks again and updates the buttons in place.
    void refresh();
    /// Flips the expanded state, refreshes and turns the toggle's icon.
    void toggle();

    [[nodiscard]] bool isExpanded() const { return _isExpanded; }
    /// The height the column is at or animating to: buttons shown × button height.
    [[nodiscard]] int targetHeight() const { return _targetHeight; }
    /// The width the toggle's box is at or animating to: 50 or 0.
    [[nodiscard]] int toggleTargetWidth() const { return _toggleTargetWidth; }
    [[nodiscard]] int buttonCount() const { return int(_buttons.size()); }
    [[nodiscard]] QorActionButton *button(int index) const { return _buttons.value(index); }
    [[nodiscard]] RotatingIconButton *toggleButton() const { return _toggle; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void pressed(const QString &action);
    void placeContent();
    void animateHeight(int height);
    void animateToggleWidth(int width);

    Callbacks _callbacks;
    int _durationMs;
    int _buttonHeight;
    bool _isExpanded = false;
    bool _hasRefreshed = false;
    int _targetHeight = 0;
    int _toggleTargetWidth = 0;
    QStringList _actions;
    QList<QorActionButton *> _buttons;
    QWidget *_content = nullptr;
    QWidget *_rule = nullptr;
    QVBoxLayout *_list = nullptr;
    QWidget *_toggleBox = nullptr;
    RotationIconButtonController *_toggleController = nullptr;
    RotatingIconButton *_toggle = nullptr;
    QVariantAnimation *_heightAnimation = nullptr;
    QVariantAnimation *_toggleAnimation = nullptr;
};
