#pragma once

#include <QStringList>
#include <QWidget>

class AppIconWidget;
class ElidingLabel;
class QLabel;

/// The logo block of the sign-in screens: the application icon in a square that grows with
/// the screen size class, the product title beside it, and captions naming the chosen server
/// environment (when it is not production) and the proxy address (when one is given). A long
/// press on the icon opens the server choice of the sign-in model published above.
///
/// Each caption is the translated label followed by ": " and the value it names, so
/// translators write only the label and the name or address always reaches the screen.
class AppLogo final : public QWidget
{
    Q_OBJECT
public:
    explicit AppLogo(double logoSize, QWidget *parent = nullptr);
    ~AppLogo() override;
    Q_DISABLE_COPY_MOVE(AppLogo)

    [[nodiscard]] double logoSize() const { return _logoSize; }
    void setLogoSize(double logoSize);

    /// Reads the sign-in model and the translations again.
    void refresh();

    /// The square that holds the icon and takes the long press.
    [[nodiscard]] QWidget *iconSquare() const { return _iconSquare; }
    [[nodiscard]] AppIconWidget *icon() const { return _icon; }
    [[nodiscard]] ElidingLabel *title() const { return _title; }
    [[nodiscard]] ElidingLabel *subtitle() const { return _subtitle; }
    /// The captions shown, top to bottom.
    [[nodiscard]] QStringList shownCaptions() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    double _logoSize;
    QWidget *_iconSquare = nullptr;
    AppIconWidget *_icon = nullptr;
    ElidingLabel *_title = nullptr;
    ElidingLabel *_subtitle = nullptr;
    QLabel *_environmentCaption = nullptr;
    QLabel *_proxyCaption = nullptr;
};
