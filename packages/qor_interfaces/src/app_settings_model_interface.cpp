/*
 * Answers with fixed values; the icon task finishes at once, without suspending, and carries an
 * empty array.
 */
#include "qor_interfaces/app_settings_model_interface.h"

QList<QLocale> AppSettingsModelInterface::supportedLocales() const
{
    return {QLocale(QLocale::English, QLocale::UnitedStates),
        QLocale(QLocale::Dutch, QLocale::Netherlands)};
}

QCoro::Task<QByteArray> AppSettingsModelInterface::iconAssetData() const
{
    co_return QByteArray();
}
