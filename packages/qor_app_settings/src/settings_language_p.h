#pragma once

#include <QPointer>
#include <QtGlobal>
#include <QString>

#include <memory>

class LocalizedLanguageModel;
class QWidget;

namespace app_settings_detail {

// The choice lists of the settings (language, location): a header that slides in, then a grid
// of selector buttons.
constexpr int maxButtonWidth = 300;
constexpr int contentHeight = 30;
constexpr qreal buttonElevation = 2;
constexpr int headerMs = 500;

/// The language model a settings view translates with: the one published above the view, or,
/// when none is, one the settings model builds, once, and the view keeps.
class SettingsLanguage
{
public:
    SettingsLanguage();
    ~SettingsLanguage();
    SettingsLanguage(const SettingsLanguage &) = delete;
    SettingsLanguage &operator=(const SettingsLanguage &) = delete;

    [[nodiscard]] LocalizedLanguageModel *model(QWidget *view);
    /// `key` translated and capitalised; the key itself without a model.
    [[nodiscard]] QString header(QWidget *view, const QString &key);

private:
    std::unique_ptr<LocalizedLanguageModel> _built;
};

} // namespace app_settings_detail
