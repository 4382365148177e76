#pragma once

#include <qor_core_support/change_notifier.h>
#include <qor_entities/entity_enums.h>
#include <qor_language/localized_language_model.h>

#include <QCoro/QCoroTask>

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QLocale>

#include <memory>

class QTranslator;

/// The application's settings as the shared views need them: the offered locales, the theme's
/// seed colour and the language model.
class AppSettingsModelInterface : public ChangeNotifier
{
    Q_OBJECT
public:
    using ChangeNotifier::ChangeNotifier;

    /// English (United States) and Dutch (Netherlands), in this order; a new list each time.
    [[nodiscard]] QList<QLocale> supportedLocales() const;
    /// No translators of our own beyond the language model.
    [[nodiscard]] QList<QTranslator *> localizationsDelegates() const { return {}; }
    /// No icon of our own.
    [[nodiscard]] QCoro::Task<QByteArray> iconAssetData() const;

    /// The seed colour of the theme.
    [[nodiscard]] virtual QColor sourceColor() const = 0;
    /// A new translating language model; each call reads the stored language anew.
    [[nodiscard]] virtual std::unique_ptr<LocalizedLanguageModel> buildLanguageModel() = 0;
    /// The colour of a status in the shipment list.
    [[nodiscard]] virtual QColor statusColor(TransactionStatuses status) const = 0;
    /// The name the language selector shows for a locale.
    [[nodiscard]] virtual QString localeDisplayName(const QLocale &locale) const = 0;
};
