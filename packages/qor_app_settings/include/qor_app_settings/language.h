#pragma once

#include <QList>
#include <QLocale>
#include <QWidget>

#include <memory>

class AnimatedHeightBox;
class HeaderField;
class QorSelectorButtonGrid;

namespace app_settings_detail {
class SettingsLanguage;
}

/// The languages the application offers, each by its own name with a flag; the one in use is
/// selected. Choosing one stores it as the user's language, which the language model takes
/// when it is built.
class QorLanguageSettings final : public QWidget
{
    Q_OBJECT
public:
    explicit QorLanguageSettings(QWidget *parent = nullptr);
    ~QorLanguageSettings() override;
    Q_DISABLE_COPY_MOVE(QorLanguageSettings)

    /// The locales offered, in order.
    [[nodiscard]] static QList<QLocale> offeredLocales();

    void refresh();
    /// Makes `locale` the user's language.
    void choose(const QLocale &locale);
    /// The language in use: the stored one, else the system's, as the language model decides.
    [[nodiscard]] QLocale currentLocale();

    [[nodiscard]] QorSelectorButtonGrid *grid() const { return _grid; }
    [[nodiscard]] HeaderField *header() const { return _header; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void notifyAppBarOnce();

    std::unique_ptr<app_settings_detail::SettingsLanguage> _language;
    AnimatedHeightBox *_headerBox = nullptr;
    HeaderField *_header = nullptr;
    QorSelectorButtonGrid *_grid = nullptr;
    QList<QLocale> _locales;
    bool _hasNotifiedAppBar = false;
};
