/*
 * The application's root widget: it chooses between the theme for light and the one for dark mode,
 * puts the choice in force and hosts the navigator with the pages. A new mode, a changed settings
 * value and palette or theme events from the system all lead to applyTheme, which swaps the handle
 * in ActiveTheme, sets the application's palette and font, and blends the old look out with a
 * ThemeFade. As the palette is application-wide, the frame's own change comes back as an event,
 * and event() must tell it from the system's.
 */
#include "qor_themes/qor_material_widget.h"

#include "qor_themes/material_icons.h"
#include "qor_themes/platform_preferences.h"

#include <view_framework/animation.h>
#include <view_framework/scope.h>

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

/// The frame's old look laid over the new one and faded out, so a change of theme blends.
class ThemeFade final : public QWidget
{
public:
    ThemeFade(const QPixmap &before, QWidget *parent)
        : QWidget(parent)
        , _before(before)
    {
        // The overlay covers the whole frame, so without this it would swallow clicks until the
        // fade ends.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(parent->rect());
        auto *fade = new QVariantAnimation(this);
        fade->setStartValue(1.0);
        fade->setEndValue(0.0);
        fade->setDuration(themeDurationMs);
        QObject::connect(fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            _opacity = v.toReal();
            update();
        });
        // The overlay removes itself, and the animation, its child, goes with it.
        QObject::connect(fade, &QVariantAnimation::finished, this, &QObject::deleteLater);
        raise();
        show();
        fade->start();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setOpacity(_opacity);
        painter.drawPixmap(0, 0, _before);
    }

private:
    QPixmap _before;
    qreal _opacity = 1;
};

QPalette paletteOf(const AppTheme &theme)
{
    const ColorScheme &s = theme.colorScheme;
    QPalette palette;
    palette.setColor(QPalette::Window, theme.canvasColor);
    palette.setColor(QPalette::WindowText, s.onBackground);
    palette.setColor(QPalette::Base, s.surface);
    palette.setColor(QPalette::AlternateBase, s.surfaceVariant);
    palette.setColor(QPalette::Text, s.onSurface);
    palette.setColor(QPalette::PlaceholderText, s.onSurfaceVariant);
    palette.setColor(QPalette::Button, s.surface);
    palette.setColor(QPalette::ButtonText, s.onSurface);
    palette.setColor(QPalette::BrightText, s.error);
    palette.setColor(QPalette::Highlight, s.primary);
    palette.setColor(QPalette::HighlightedText, s.onPrimary);
    palette.setColor(QPalette::Link, s.primary);
    palette.setColor(QPalette::LinkVisited, s.secondary);
    palette.setColor(QPalette::ToolTipBase, s.inverseSurface);
    palette.setColor(QPalette::ToolTipText, s.onInverseSurface);
    palette.setColor(QPalette::Light, s.surface);
    palette.setColor(QPalette::Midlight, s.outlineVariant);
    palette.setColor(QPalette::Mid, s.outline);
    palette.setColor(QPalette::Dark, s.outline);
    palette.setColor(QPalette::Shadow, s.shadow);
    // Must follow the calls above: setColor without a group writes all groups, the disabled one
    // included.
    QColor disabledText = s.onSurface;
    disabledText.setAlphaF(0.38f);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabledText);
    return palette;
}

} // namespace

// The system palette is saved in the initialisers because applyToApplication below replaces the
// application's palette with the frame's own. A configured light theme function must return a
// theme, as its result is dereferenced here.
QorMaterialApp::QorMaterialApp(Config config, QWidget *parent)
    : QWidget(parent)
    , _lightTheme(std::move(config.lightTheme))
    , _systemPrefersDark(std::move(config.systemPrefersDark))
    , _themeMode(config.themeMode)
    , _settings(std::move(config.themeSettings))
    , _systemPalette(QGuiApplication::palette())
{
    loadApplicationFonts();
    if (!_lightTheme)
        _lightTheme = [] { return defaultTheme(); };
    if (!_settings)
        _settings = std::make_unique<ThemeSettingsHolder>(
            ThemeSettings {_lightTheme()->primaryColor.rgba()});
    setWindowTitle(QStringLiteral("Halvet for QOR dashboard"));

    _locale = chooseLocale(QLocale::system().name(), config.supportedLocales);
    setLocale(_locale);

    // The scope owns the provider and the active theme; _provider and _active only point at them.
    Scope *scope = Scope::of(this);
    _provider = scope->own(std::make_unique<ThemeProvider>(_settings.get()));
    _darkTheme = _provider->light(_settings->value().sourceColor);
    _active = scope->own(
        std::make_unique<ActiveTheme>(isDarkModeInForce() ? _darkTheme : _lightTheme()));
    applyToApplication(_active->theme());
    QObject::connect(_settings.get(), &ChangeNotifier::changed, this, &QorMaterialApp::refresh);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _navigator = new Navigator(std::move(config.routes), this);
    if (config.errorView)
        _navigator->setErrorViewFactory(std::move(config.errorView));
    layout->addWidget(_navigator);
    // Last, so the first page already finds the provider, the theme and the error view in place.
    _navigator->pushNamed(config.initialRoute);
}

// Left to QWidget, the navigator would be deleted only after the members, _settings among them,
// are gone.
QorMaterialApp::~QorMaterialApp()
{
    // Pages may still look at the held settings while they end.
    delete _navigator;
}

void QorMaterialApp::setThemeMode(ThemeMode mode)
{
    if (mode == _themeMode)
        return;
    _themeMode = mode;
    applyTheme(true);
}

bool QorMaterialApp::isDarkModeInForce() const
{
    switch (_themeMode) {
    case ThemeMode::light:
        return false;
    case ThemeMode::dark:
        return true;
    case ThemeMode::system:
        break;
    }
    // Asks the saved system palette, not the current one, which is the frame's own and would only
    // mirror the theme in force.
    return _systemPrefersDark ? _systemPrefersDark() : systemPrefersDark(_systemPalette);
}

void QorMaterialApp::refresh()
{
    _darkTheme = _provider->light(_settings->value().sourceColor);
    applyTheme(true);
}

void QorMaterialApp::applyTheme(bool animate)
{
    ThemeHandle next = isDarkModeInForce() ? _darkTheme : _lightTheme();
    // Handles are compared, not contents, so a light theme function should return the same handle
    // for the same theme; otherwise each call fades and restyles everything.
    if (!next || next == _active->handle())
        return;
    // The picture has to be taken before the new theme is set. A hidden or empty frame shows
    // nothing that could blend.
    if (animate && isVisible() && !size().isEmpty())
        fadeFrom(grab());
    _active->setTheme(next);
    applyToApplication(*next);
}

void QorMaterialApp::applyToApplication(const AppTheme &theme)
{
    // setPalette can deliver its change event to this widget before it returns; the flag keeps
    // event() from taking it for the system's.
    _isApplyingPalette = true;
    QApplication::setPalette(paletteOf(theme));
    QApplication::setFont(theme.textTheme.bodyMedium.font);
    _isApplyingPalette = false;
    // As the application holds it, so that its own change event, however late, is recognised.
    _appliedPalette = QGuiApplication::palette();
}

void QorMaterialApp::fadeFrom(const QPixmap &before)
{
    new ThemeFade(before, this);
}

bool QorMaterialApp::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::ApplicationPaletteChange:
        // Another palette than the frame's own came from the system: it is the new reference
        // for dark mode.
        if (!_isApplyingPalette && QGuiApplication::palette() != _appliedPalette) {
            _systemPalette = QGuiApplication::palette();
            applyTheme(true);
            // The theme may have stayed; its palette still replaces the system's.
            if (QGuiApplication::palette() != _appliedPalette)
                applyToApplication(_active->theme());
        }
        break;
    case QEvent::ThemeChange:
        // The palette may be unchanged here while the system's dark preference is not, so it is
        // asked again.
        applyTheme(true);
        break;
    default:
        break;
    }
    return QWidget::event(event);
}
