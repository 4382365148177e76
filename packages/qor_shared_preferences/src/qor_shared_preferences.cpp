/*
 * Keeps the application's preferences in one INI file, preferences.ini in the storage directory,
 * through a QSettings object owned by each wrapper. The public accessors pair a key with one of a
 * few private helpers for texts, flags, comma-joined lists and secrets. Secrets pass through
 * protected_value and are synced to disk before the call returns, while other writes are left for
 * QSettings to flush later. The storage directory is shared by the whole process under a mutex and
 * is read when a wrapper is built, so it must be set before that. Opening, protecting or syncing
 * that fails throws PreferencesError, but an unreadable secret is logged and reads as empty.
 */
#include "qor_shared_preferences/qor_shared_preferences.h"

#include "protected_value_p.h"
#include "qor_shared_preferences/deployment_settings.h"

#include <qor_core_support/enum_names.h>
#include <qor_shared_dependencies/dependencies.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QMutex>
#include <QMutexLocker>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>

#ifndef Q_OS_WIN
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// These texts are the stored format: after renaming one, values saved under the old name are no
// longer found and readers give their fallbacks.
const QString kBaseEnv = u"base_env"_s;
const QString kServerName = u"server_name"_s;
const QString kProxy = u"PROXY"_s;
const QString kCurrentLocation = u"current_location"_s;
const QString kDefaultLocation = u"default_location"_s;
const QString kAuthToken = u"authToken"_s;
const QString kPinCode = u"PIN_CODE"_s;
const QString kPinCodeEnabled = u"PIN_CODE_ENABLED"_s;
const QString kPinCodeTouchEnabled = u"PIN_CODE_TOUCH_ENABLED"_s;
const QString kCurrentLanguage = u"current_language"_s;
const QString kLandingPage = u"LANDING_PAGE"_s;
const QString kShipmentTable = u"SHIPMENT_TABLE"_s;
const QString kRequestsTable = u"REQUESTS_TABLE"_s;
const QString kTransportRoutesTable = u"TRANSPORT_ROUTES_TABLE"_s;
// The full key is "scanner_codes_list_qor_scanners_transaction".
const QString kScannerCodes = u"scanner_codes_list_"_s + u"qor_scanners_transaction"_s;

// The size is passed along because a string_view need not end in a null character.
QString fromView(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// An empty directory stands for the platform's own configuration folder; the mutex guards every
// access to it.
struct StorageLocation
{
    QMutex mutex;
    QString directory;
};

StorageLocation &storageLocation()
{
    // Built on first use, and the language makes that initialisation thread-safe, so no start-up
    // order matters.
    static StorageLocation location;
    return location;
}

QString preferencesFilePath()
{
    return QorSharedPreferences::storageDirectory() + u"/preferences.ini"_s;
}

#ifndef Q_OS_WIN
/// Takes from `path` every access of group and others.
void keepToOwner(const QByteArray &path)
{
    struct stat info
    {
    };
    // The mask 077 picks the group and other bits: 0644 leaves 044 and becomes 0600, 0755 becomes
    // 0700. A mode already without them is not touched.
    if (::stat(path.constData(), &info) == 0 && (info.st_mode & 077) != 0)
        (void)::chmod(path.constData(), info.st_mode & 07700);
}
#endif

/// The preferences name the server, the user's location and files: owner-only like the key
/// beside them. The file is made before QSettings writes it, since its atomic writes keep the
/// mode of the file they replace; an older file readable by others is tightened.
void prepareOwnerOnlyFile(const QString &path)
{
#ifdef Q_OS_WIN
    // The profile's folders are the user's own there.
    Q_UNUSED(path);
#else
    // Missing parent folders are created too, but only the innermost folder is tightened.
    const QString folder = QFileInfo(path).absolutePath();
    QDir().mkpath(folder);
    keepToOwner(QFile::encodeName(folder));
    const QByteArray native = QFile::encodeName(path);
    // O_EXCL creates the file or fails with EEXIST, so a new file has mode 0600 from its first
    // moment instead of being narrowed afterwards.
    const int fd = ::open(
        native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
    // The descriptor serves only to create the empty file, which QSettings then opens by its path.
    if (fd >= 0)
        ::close(fd);
    else if (errno == EEXIST)
        keepToOwner(native);
#endif
}

// Beside the file this wrapper opened, even if the storage folder changes meanwhile.
QString keyFilePath(const QSettings &settings)
{
    return QFileInfo(settings.fileName()).absolutePath() + u"/preferences.key"_s;
}

// Meant for a status other than NoError; with AccessError ruled out, a format error is what
// remains.
QString statusText(QSettings::Status status)
{
    return status == QSettings::AccessError ? u"it cannot be read or written"_s
                                            : u"its contents are malformed"_s;
}

} // namespace

// The comma expression runs prepareOwnerOnlyFile before QSettings is constructed within the same
// member initialiser; the other way round, QSettings could create the file with a wider mode.
QorSharedPreferences::QorSharedPreferences()
    : _sharedPreferences((prepareOwnerOnlyFile(preferencesFilePath()),
        std::make_unique<QSettings>(preferencesFilePath(), QSettings::IniFormat)))
{
    // QSettings reports trouble through its status and does not throw, so the check here turns a
    // failed open into an exception.
    if (_sharedPreferences->status() != QSettings::NoError)
        throw PreferencesError("The preferences file " + preferencesFilePath().toStdString()
            + " cannot be opened: " + statusText(_sharedPreferences->status()).toStdString());
}

// Destroying the QSettings object also writes out changes that are still pending.
QorSharedPreferences::~QorSharedPreferences() = default;

// Wrappers that already exist stay on the file they opened; an empty `dir` brings back the
// platform's folder.
void QorSharedPreferences::setStorageDirectory(const QString &dir)
{
    auto &location = storageLocation();
    QMutexLocker lock(&location.mutex);
    location.directory = dir;
}

QString QorSharedPreferences::storageDirectory()
{
    auto &location = storageLocation();
    QMutexLocker lock(&location.mutex);
    if (location.directory.isEmpty())
        return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    return location.directory;
}

// The order is the saved address, then the deployment's production address, then the built-in one,
// because the fallback is itself a lookup.
QString QorSharedPreferences::getBaseEnv() const
{
    return text(kBaseEnv, productionAddress());
}

// The server is stored by its enumerator name, which getServer turns back into a value, so
// renaming an enumerator changes the stored format. None of the three writes is synced here.
void QorSharedPreferences::saveBaseEnv(
    const QString &address, const QString &proxy, QorServers server)
{
    setText(kServerName, enumName(server));
    setText(kBaseEnv, address);
    setText(kProxy, proxy);
}

QorServers QorSharedPreferences::getServer() const
{
    return nameToQorServer(text(kServerName, enumName(QorServers::live)));
}

QString QorSharedPreferences::getProxyIp() const
{
    return text(kProxy);
}

QString QorSharedPreferences::currentLocation() const
{
    return text(kCurrentLocation);
}

void QorSharedPreferences::changeLocation(const QString &id)
{
    setText(kCurrentLocation, id);
}

QString QorSharedPreferences::defaultLocation() const
{
    return text(kDefaultLocation);
}

void QorSharedPreferences::setDefaultLocation(const QString &id)
{
    setText(kDefaultLocation, id);
}

// Empty means either that no token is stored or that the stored one could not be read; the caller
// cannot tell which.
QString QorSharedPreferences::authToken() const
{
    return secret(kAuthToken);
}

void QorSharedPreferences::saveAuthToken(const QString &token)
{
    setSecret(kAuthToken, token);
}

// Deletes the entry itself and needs no key file, so it works even when the stored token is
// unreadable. The sync puts the removal on disk before returning.
void QorSharedPreferences::removeAuthToken()
{
    _sharedPreferences->remove(kAuthToken);
    syncOrThrow(kAuthToken);
}

QString QorSharedPreferences::appPinCode() const
{
    return secret(kPinCode);
}

// An empty `pin` clears the stored one without using the key file.
void QorSharedPreferences::changePinCode(const QString &pin)
{
    setSecret(kPinCode, pin);
}

bool QorSharedPreferences::hasPinEnabled() const
{
    return flag(kPinCodeEnabled);
}

void QorSharedPreferences::setPinEnabled(bool enabled)
{
    setFlag(kPinCodeEnabled, enabled);
}

bool QorSharedPreferences::hasTouchEnabled() const
{
    return flag(kPinCodeTouchEnabled);
}

// Stores false, so a call turns the flag off.
void QorSharedPreferences::setTouchEnabled()
{
    setFlag(kPinCodeTouchEnabled, false);
}

QString QorSharedPreferences::currentLanguage() const
{
    return text(kCurrentLanguage);
}

void QorSharedPreferences::changeCurrentLanguage(const QString &tag)
{
    setText(kCurrentLanguage, tag);
}

QString QorSharedPreferences::appLandingPage() const
{
    return text(kLandingPage);
}

// Stores an empty text; the key stays in the file.
void QorSharedPreferences::changeAppLandingPage()
{
    setText(kLandingPage, QString());
}

void QorSharedPreferences::setShipmentElements(const QStringList &elements)
{
    setList(kShipmentTable, elements);
}

void QorSharedPreferences::setRequestElements(const QStringList &elements)
{
    setList(kRequestsTable, elements);
}

void QorSharedPreferences::setTransportRouteElements(const QStringList &elements)
{
    setList(kTransportRoutesTable, elements);
}

QStringList QorSharedPreferences::getScannerData() const
{
    // A code may hold ",", so codes are kept as a JSON array; values written before that are
    // one comma-joined text and are still read as such.
    const QString stored = text(kScannerCodes);
    // The bracket is only a hint, since an older comma-joined text may begin with one too. "[a,b"
    // fails to parse and falls through to the comma split.
    if (stored.startsWith(u'[')) {
        QJsonParseError error {};
        const QJsonDocument document = QJsonDocument::fromJson(stored.toUtf8(), &error);
        if (error.error == QJsonParseError::NoError && document.isArray()) {
            QStringList codes;
            const QJsonArray array = document.array();
            codes.reserve(array.size());
            bool allTexts = true;
            for (const QJsonValue &value : array) {
                // "[1,2]" parses as an array of numbers, for which toString() would give empty
                // texts. One such element rejects the whole array, and the split then gives "[1"
                // and "2]".
                allTexts = allTexts && value.isString();
                codes.append(value.toString());
            }
            if (allTexts)
                return codes;
        }
    }
    return list(kScannerCodes);
}

void QorSharedPreferences::setScannerData(const QStringList &codes)
{
    // Only the newest codes are kept, so the stored text stays bounded however long one scans.
    const qsizetype first = std::max<qsizetype>(0, codes.size() - scannerDataCap);
    // With three codes more than the cap, `first` is 3 and the three oldest are left out; with
    // fewer than the cap the difference is negative and becomes 0.
    QJsonArray array;
    for (qsizetype i = first; i < codes.size(); ++i)
        array.append(codes.at(i));
    // The text begins with "[", which is what getScannerData looks for; an empty list is stored as
    // "[]".
    setText(kScannerCodes, QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact)));
}

// This and the address, identifier and token getters below look up a deployment key in the same
// file on each call and use the compiled-in default when the key is absent. No method here writes
// those keys.
QString QorSharedPreferences::productionAddress() const
{
    return text(fromView(deployment_settings::productionAddressKey),
        fromView(deployment_settings::defaultProductionAddress));
}

QString QorSharedPreferences::stageAddress() const
{
    return text(fromView(deployment_settings::stageAddressKey),
        fromView(deployment_settings::defaultStageAddress));
}

QString QorSharedPreferences::developmentAddress() const
{
    return text(fromView(deployment_settings::developmentAddressKey),
        fromView(deployment_settings::defaultDevelopmentAddress));
}

QString QorSharedPreferences::sandboxAddress() const
{
    return text(fromView(deployment_settings::sandboxAddressKey),
        fromView(deployment_settings::defaultSandboxAddress));
}

QString QorSharedPreferences::proxyServerAddress() const
{
    return text(fromView(deployment_settings::proxyServerAddressKey),
        fromView(deployment_settings::defaultProxyServerAddress));
}

QString QorSharedPreferences::landingPageProfileId() const
{
    return text(fromView(deployment_settings::landingPageProfileIdKey),
        fromView(deployment_settings::defaultLandingPageProfileId));
}

QString QorSharedPreferences::cloudStorageAddress() const
{
    return text(fromView(deployment_settings::cloudStorageAddressKey),
        fromView(deployment_settings::defaultCloudStorageAddress));
}

QString QorSharedPreferences::mapServiceAddress() const
{
    return text(fromView(deployment_settings::mapServiceAddressKey),
        fromView(deployment_settings::defaultMapServiceAddress));
}

QString QorSharedPreferences::localhostPlaceholderToken() const
{
    return text(fromView(deployment_settings::localhostPlaceholderTokenKey),
        fromView(deployment_settings::defaultLocalhostPlaceholderToken));
}

QString QorSharedPreferences::withoutPinCode() const
{
    return text(fromView(deployment_settings::withoutPinCodeKey),
        fromView(deployment_settings::defaultWithoutPinCode));
}

std::chrono::seconds QorSharedPreferences::requestTimeLimit() const
{
    const QVariant stored
        = _sharedPreferences->value(fromView(deployment_settings::requestTimeLimitSecondsKey));
    bool isNumber = false;
    const int seconds = stored.toString().trimmed().toInt(&isNumber);
    // A value out of range gives the default and is not clamped: 86400 yields the default, not
    // 3600. Text such as "1.5" already fails the conversion.
    if (!isNumber || seconds < 1 || seconds > 3600)
        return std::chrono::seconds(deployment_settings::defaultRequestTimeLimitSeconds);
    return std::chrono::seconds(seconds);
}

std::optional<qint64> QorSharedPreferences::workbookMemoryLimit() const
{
    const QVariant stored
        = _sharedPreferences->value(fromView(deployment_settings::workbookMemoryLimitMegabytesKey));
    bool isNumber = false;
    const qint64 megabytes = stored.toString().trimmed().toLongLong(&isNumber);
    // The upper bound is 1048576 megabytes, so the shift below gives at most 2^40 and cannot
    // overflow. A missing or unusable value means no limit.
    if (!isNumber || megabytes < 1 || megabytes > (qint64(1) << 20))
        return std::nullopt;
    // Shifting by 20 turns megabytes into bytes: 3000 becomes 3145728000, more than a 32-bit int
    // holds.
    return megabytes << 20;
}

// The fallback counts only when the key is absent; a stored empty text is returned as it is.
QString QorSharedPreferences::text(const QString &key, const QString &fallback) const
{
    return _sharedPreferences->value(key, fallback).toString();
}

// Other QSettings objects on this file in the process see the change at once, while the file
// itself is written later.
void QorSharedPreferences::setText(const QString &key, const QString &value)
{
    _sharedPreferences->setValue(key, value);
}

// The INI form holds flags as text; toBool() takes "false", "0" and the empty text as false.
bool QorSharedPreferences::flag(const QString &key) const
{
    return _sharedPreferences->value(key, false).toBool();
}

void QorSharedPreferences::setFlag(const QString &key, bool value)
{
    _sharedPreferences->setValue(key, value);
}

QStringList QorSharedPreferences::list(const QString &key) const
{
    const QString joined = text(key);
    // Splitting an empty text would give one empty element instead of an empty list.
    if (joined.isEmpty())
        return {};
    return joined.split(u',');
}

// Elements must not contain a comma, because nothing is escaped and list() would split them there.
void QorSharedPreferences::setList(const QString &key, const QStringList &elements)
{
    // Kept as one text (not QSettings' own list form) so the stored value stays the joined text.
    setText(key, elements.join(u','));
}

QString QorSharedPreferences::secret(const QString &key) const
{
    const QString stored = text(key);
    // An absent or cleared secret returns before the key file is touched and logs nothing.
    if (stored.isEmpty())
        return {};
    auto clear = protected_value::unprotect(stored, keyFilePath(*_sharedPreferences));
    if (!clear) {
        // The line names the key and the reason, not the stored text.
        qorLogger().error(u"The protected preference \""_s + key
            + u"\" cannot be read and is taken as empty: "_s + clear.error());
        return {};
    }
    return std::move(clear).value();
}

void QorSharedPreferences::setSecret(const QString &key, const QString &clear)
{
    // The empty text holds nothing to protect, and storing it plainly lets a sign-out clear the
    // PIN even when the key file is unusable.
    if (clear.isEmpty()) {
        setText(key, QString());
    } else {
        // A failure throws before setText, so the secret stored earlier stays in place.
        const auto stored = protected_value::protect(clear, keyFilePath(*_sharedPreferences));
        if (!stored)
            throw PreferencesError("The preference \"" + key.toStdString()
                + "\" cannot be stored protected: " + stored.error().toStdString());
        setText(key, stored.value());
    }
    syncOrThrow(key);
}

void QorSharedPreferences::syncOrThrow(const QString &what)
{
    // Secrets are written through at once, so a sign-in or sign-out is not lost with a crash.
    _sharedPreferences->sync();
    // sync() returns nothing, so the status is the only sign that the write failed.
    if (_sharedPreferences->status() != QSettings::NoError)
        throw PreferencesError("The preference \"" + what.toStdString()
            + "\" cannot be saved: " + statusText(_sharedPreferences->status()).toStdString());
}
