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
///
/// The logo stands in a share of the page's height that the forms below it may leave small.
/// When its natural size does not fit, the icon and the titles shrink together by one factor
/// to the height there is; the captions keep their size, and give way when keeping them would
/// leave the icon and titles less than half their natural height.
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
    /// The factor the icon and the titles are drawn at to fit the logo's height; 1 when the
    /// logo has room for its natural size.
    [[nodiscard]] double scale() const { return _scale; }
    /// Whether everything shown fits the logo's height, so that nothing needs scrolling.
    [[nodiscard]] bool fits() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyScale(double scale, bool showsCaptions);
    [[nodiscard]] int contentHeight() const;
    void fit();

    double _logoSize;
    double _scale = 1.0;
    int _naturalHeight = 0;
    bool _isFitting = false;
    bool _wantsEnvironment = false;
    bool _wantsProxy = false;
    QWidget *_content = nullptr;
    QWidget *_iconSquare = nullptr;
    AppIconWidget *_icon = nullptr;
    ElidingLabel *_title = nullptr;
    ElidingLabel *_subtitle = nullptr;
    QLabel *_environmentCaption = nullptr;
    QLabel *_proxyCaption = nullptr;
};
