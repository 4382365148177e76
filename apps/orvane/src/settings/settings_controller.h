#pragma once

#include "settings/settings_service.h"

#include <qor_interfaces/app_settings_model_interface.h>
#include <qor_themes/app_theme.h>
#include <qor_themes/material_light.h>
#include <qor_themes/qor_material_widget.h>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>
#include <stdexcept>

/// Raised by a member of the settings interface that this application does not offer.
class NotImplementedError : public std::logic_error
{
public:
    using std::logic_error::logic_error;
};

/// The application's settings: the theme, its mode and the language model. The frame reads
/// the theme mode when it is first built, so start-up loads the settings before showing it.
class SettingsController : public AppSettingsModelInterface
{
    Q_OBJECT
public:
    explicit SettingsController(SettingsService service = {}, QObject *parent = nullptr);
    ~SettingsController() override;
    Q_DISABLE_COPY_MOVE(SettingsController)

    /// Reads the theme mode from the service, keeps it and notifies.
    [[nodiscard]] QCoro::Task<> loadSettings();
    /// Empty until loadSettings() has run.
    [[nodiscard]] std::optional<ThemeMode> themeMode() const { return _themeMode; }

    /// The application's theme; the builder keeps it once made.
    [[nodiscard]] ThemeHandle materialTheme() const;
    /// The primary colour of materialTheme().
    [[nodiscard]] QColor sourceColor() const override;
    /// A new language model without translation tables of its own: every key shows in camel
    /// case.
    [[nodiscard]] std::unique_ptr<LocalizedLanguageModel> buildLanguageModel() override;

    /// Not offered: raises NotImplementedError.
    [[nodiscard]] QColor statusColor(TransactionStatuses status) const override;
    /// Not offered: raises NotImplementedError.
    [[nodiscard]] QString localeDisplayName(const QLocale &locale) const override;

private:
    ThemeBuilder _themeBuilder;
    SettingsService _service;
    std::optional<ThemeMode> _themeMode;
};
