#pragma once

#include <qor_constants/qor_constants.h>

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>

QT_BEGIN_NAMESPACE
class QSettings;
QT_END_NAMESPACE

/// The preferences file could not be opened, or a secret could not be stored protected. The
/// message says why and never holds the secret.
class PreferencesError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// Typed access to the per-user preferences: one operation per key, a fixed default for every
/// key that is not set. Make one for each use; nothing is cached, and a write is seen at once
/// by every later read in the process.
///
/// "authToken" and "PIN_CODE" are kept protected for the current user (the system's data
/// protection on Windows, an authenticated cipher with a per-user key file beside the
/// preferences elsewhere). They are given back in the clear; a stored value that cannot be
/// decrypted reads as empty and logs one line.
class QorSharedPreferences
{
public:
    /// Throws PreferencesError when the preferences file cannot be read.
    QorSharedPreferences();
    ~QorSharedPreferences();
    Q_DISABLE_COPY_MOVE(QorSharedPreferences)

    /// The folder of "preferences.ini" and the key file. Tests point it at a temporary folder;
    /// otherwise it is the application's per-user configuration folder.
    static void setStorageDirectory(const QString &dir);
    [[nodiscard]] static QString storageDirectory();

    [[nodiscard]] QString getBaseEnv() const;
    /// Writes "server_name", "base_env" and "PROXY", in this order.
    void saveBaseEnv(const QString &address, const QString &proxy, QorServers server);
    /// A stored name that matches no server gives `live`.
    [[nodiscard]] QorServers getServer() const;
    [[nodiscard]] QString getProxyIp() const;

    [[nodiscard]] QString currentLocation() const;
    void changeLocation(const QString &id);
    [[nodiscard]] QString defaultLocation() const;
    void setDefaultLocation(const QString &id);

    [[nodiscard]] QString authToken() const;
    /// Throws PreferencesError when the token cannot be stored protected; nothing is written then.
    void saveAuthToken(const QString &token);
    /// Deletes the key.
    void removeAuthToken();

    [[nodiscard]] QString appPinCode() const;
    /// Throws PreferencesError when the PIN cannot be stored protected; nothing is written then.
    void changePinCode(const QString &pin);

    [[nodiscard]] bool hasPinEnabled() const;
    void setPinEnabled(bool enabled);
    [[nodiscard]] bool hasTouchEnabled() const;
    /// Biometric unlock is never switched on here: this always writes false.
    void setTouchEnabled();

    [[nodiscard]] QString currentLanguage() const;
    /// Stores the language tag ("nl-NL") that the language model reads at its next load.
    void changeCurrentLanguage(const QString &tag);
    [[nodiscard]] QString appLandingPage() const;
    /// Always writes the empty text.
    void changeAppLandingPage();

    // Column lists of the tables; elements must not contain ",".
    void setShipmentElements(const QStringList &elements);
    void setRequestElements(const QStringList &elements);
    void setTransportRouteElements(const QStringList &elements);

    /// The most codes the scanner's code list keeps; a longer list keeps its newest codes.
    static constexpr qsizetype scannerDataCap = 5000;
    /// Every code as stored, "," included; a value in the older comma-joined form is split at ",".
    [[nodiscard]] QStringList getScannerData() const;
    /// Keeps the last scannerDataCap codes of the list, in order.
    void setScannerData(const QStringList &codes);

    // Deployment settings (deployment_settings.h), overridable in the preferences file.
    [[nodiscard]] QString productionAddress() const;
    [[nodiscard]] QString stageAddress() const;
    [[nodiscard]] QString developmentAddress() const;
    [[nodiscard]] QString sandboxAddress() const;
    /// The address of the server choice "proxy", not the user's proxy (getProxyIp()).
    [[nodiscard]] QString proxyServerAddress() const;
    [[nodiscard]] QString landingPageProfileId() const;
    /// The cloud file storage address that older attachment addresses start with.
    [[nodiscard]] QString cloudStorageAddress() const;
    /// The web map service whose place pages show a position.
    [[nodiscard]] QString mapServiceAddress() const;
    [[nodiscard]] QString localhostPlaceholderToken() const;
    /// The PIN stored when the user goes on without choosing one.
    [[nodiscard]] QString withoutPinCode() const;
    /// The longest one request to the service may take; a stored value that is not a whole
    /// number of seconds from 1 to 3600 gives the default.
    [[nodiscard]] std::chrono::seconds requestTimeLimit() const;
    /// The deployment's bound on the memory one workbook read may hold, in bytes; none when it
    /// is not set or is not a whole number of megabytes from 1 to 1,048,576 (the reader then
    /// decides from the machine).
    [[nodiscard]] std::optional<qint64> workbookMemoryLimit() const;

private:
    [[nodiscard]] QString text(const QString &key, const QString &fallback = {}) const;
    void setText(const QString &key, const QString &value);
    [[nodiscard]] bool flag(const QString &key) const;
    void setFlag(const QString &key, bool value);
    [[nodiscard]] QStringList list(const QString &key) const;
    void setList(const QString &key, const QStringList &elements);
    [[nodiscard]] QString secret(const QString &key) const;
    void setSecret(const QString &key, const QString &clear);
    void syncOrThrow(const QString &what);

    std::unique_ptr<QSettings> _sharedPreferences;
};
