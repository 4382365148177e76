// Stand-ins of the application's models for tests that need one but none of its behaviour.
#pragma once

#include <qor_interfaces/app_data_model_interface.h>
#include <qor_interfaces/app_settings_model_interface.h>
#include <qor_language/localized_language_model.h>

#include <QColor>
#include <QLocale>
#include <QString>

#include <memory>

namespace interfaces_test {

/// Application data that loads nothing: tests fill its lists themselves.
class StubAppData final : public AppDataModelInterface
{
public:
    QCoro::Task<> initAppData(const QString &, const QString &) override { co_return; }
    QCoro::Task<> reloadAppData(const QString &) override { co_return; }
};

/// Settings of a fixed green seed colour, black status colours, no language model and locale
/// names as their codes.
class StubSettings final : public AppSettingsModelInterface
{
public:
    QColor sourceColor() const override { return QColor(0x1B, 0x5E, 0x20); }
    std::unique_ptr<LocalizedLanguageModel> buildLanguageModel() override { return nullptr; }
    QColor statusColor(TransactionStatuses) const override { return Qt::black; }
    QString localeDisplayName(const QLocale &locale) const override { return locale.name(); }
};

} // namespace interfaces_test
