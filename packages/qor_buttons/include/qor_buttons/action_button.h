#pragma once

#include <QAbstractButton>
#include <QColor>

#include <functional>
#include <optional>

class QVariantAnimation;
struct AppTheme;

/// The three colours an action button is drawn with.
struct ActionButtonColors
{
    QColor background, foreground, border;

    friend bool operator==(const ActionButtonColors &, const ActionButtonColors &) = default;
};

/// The kit's outlined action button: an optional icon and a centred label of at most two lines
/// in the theme's display-medium style, in a box of a given height and width. An inactive
/// button is only drawn in the disabled colours: it still reaches its callback, since callers
/// use the look to say "not now" while keeping the press (to explain why, for instance). A
/// hidden button takes no space; showing and hiding cross-fade.
class QorActionButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit QorActionButton(
        const QString &label, std::function<void()> onPressed = {}, QWidget *parent = nullptr);
    ~QorActionButton() override;
    Q_DISABLE_COPY_MOVE(QorActionButton)

    void setLabel(const QString &label);
    [[nodiscard]] QString label() const { return text(); }
    void setOnPressed(std::function<void()> onPressed);
    /// A Material icon name ("close"), drawn in the foreground colour; empty for none.
    void setIconName(const QString &name);
    [[nodiscard]] const QString &iconName() const { return _iconName; }
    void setButtonHeight(int height);
    [[nodiscard]] int buttonHeight() const { return _height; }
    /// A fixed width, or none to fill the width the layout offers.
    void setButtonWidth(std::optional<int> width);
    [[nodiscard]] std::optional<int> buttonWidth() const { return _width; }
    void setActive(bool active);
    [[nodiscard]] bool isActive() const { return _isActive; }
    /// Hiding fades the button out and then gives up its space; showing takes the space at
    /// once and fades in. Before the button is first shown on screen the change is immediate.
    void setShown(bool shown);
    [[nodiscard]] bool isShown() const { return _isShown; }
    /// Colours of the caller; none keeps the theme's.
    void setBackgroundColor(std::optional<QColor> color);
    void setForegroundColor(std::optional<QColor> color);
    void setBorderColor(std::optional<QColor> color);

    /// The colours the button draws with now.
    [[nodiscard]] ActionButtonColors colors() const;
    [[nodiscard]] qreal opacity() const { return _opacity; }
    /// The label's lines as drawn at the button's present width.
    [[nodiscard]] QStringList shownLines() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    /// The colours in force for `theme`: the caller's where given, else the theme's.
    [[nodiscard]] virtual ActionButtonColors resolveColors(const AppTheme &theme) const;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    [[nodiscard]] QRectF labelRect() const;
    void applyGeometry();
    void fadeTo(qreal opacity);

    std::function<void()> _onPressed;
    QString _iconName;
    int _height = 50;
    std::optional<int> _width;
    bool _isActive = true;
    bool _isShown = true;
    // Whether the button holds its space; lags behind _isShown while fading out.
    bool _takesSpace = true;
    qreal _opacity = 1;
    std::optional<QColor> _background, _foreground, _border;
    QVariantAnimation *_fade = nullptr;
};
