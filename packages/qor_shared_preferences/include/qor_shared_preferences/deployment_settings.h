#pragma once

#include <string_view>

// Values that differ from one deployment to the next. Each one is only the default of a
// preference key: a deployment sets the key in the preferences file (group "deployment") and
// no code changes. Read them through QorSharedPreferences, which applies such an override.
// The header needs neither Qt nor the package, so tools outside the application (the local
// stand-in of the service) share the same defaults.
namespace deployment_settings {

/// Address of the production API server ("https://" + host), the default of "base_env".
inline constexpr std::string_view productionAddressKey = "deployment/productionAddress";
inline constexpr std::string_view defaultProductionAddress = "https://api.orvane.example";

// Addresses of the other servers the sign-in page offers. The localhost server is not among
// them: it is always this machine's port 8080, where the local stand-in listens.
/// The staging API server ("https://" + host).
inline constexpr std::string_view stageAddressKey = "deployment/stageAddress";
inline constexpr std::string_view defaultStageAddress = "https://stage.api.orvane.example";
/// The development API server ("https://" + host).
inline constexpr std::string_view developmentAddressKey = "deployment/developmentAddress";
inline constexpr std::string_view defaultDevelopmentAddress = "https://dev.api.orvane.example";
/// The sandbox API server ("https://" + host).
inline constexpr std::string_view sandboxAddressKey = "deployment/sandboxAddress";
inline constexpr std::string_view defaultSandboxAddress = "https://sandbox.api.orvane.example";
/// A development server on the local network, unencrypted ("http://" + host + ":8888").
inline constexpr std::string_view proxyServerAddressKey = "deployment/proxyServerAddress";
inline constexpr std::string_view defaultProxyServerAddress = "http://192.168.1.10:8888";

/// Address of the service's cloud file storage account, which older attachment addresses
/// start with; those addresses stand for the server's "files/" folder.
inline constexpr std::string_view cloudStorageAddressKey = "deployment/cloudStorageAddress";
inline constexpr std::string_view defaultCloudStorageAddress = "https://files.orvane.example/orvane";

/// Address of the web map service whose place pages show an attachment's position.
inline constexpr std::string_view mapServiceAddressKey = "deployment/mapServiceAddress";
inline constexpr std::string_view defaultMapServiceAddress = "https://www.google.com";

/// Id of the one account (24 hex digits) that lands on the transport routes when no landing
/// page is stored.
inline constexpr std::string_view landingPageProfileIdKey = "deployment/landingPageProfileId";
inline constexpr std::string_view defaultLandingPageProfileId = "000000000000000000000000";

/// Token the client sends after a sign-in through the localhost environment, which issues no
/// real one; the local stand-in of the service accepts it besides the tokens it issued.
inline constexpr std::string_view localhostPlaceholderTokenKey
    = "deployment/localhostPlaceholderToken";
inline constexpr std::string_view defaultLocalhostPlaceholderToken = "858";

/// PIN stored when a user without a PIN chooses to go on without one; PIN use is switched off
/// at the same time, so it is never asked for.
inline constexpr std::string_view withoutPinCodeKey = "deployment/withoutPinCode";
inline constexpr std::string_view defaultWithoutPinCode = "7979";

/// The longest a request to the service may take from start to the reply's last byte, in whole
/// seconds. A reply that trickles moves bytes and never trips the idle-transfer timeout; this
/// bound ends it, so start-up cannot be held for minutes by one slow server.
inline constexpr std::string_view requestTimeLimitSecondsKey = "deployment/requestTimeLimitSeconds";
inline constexpr int defaultRequestTimeLimitSeconds = 30;

/// The most memory one read of a workbook may hold, in whole megabytes (the file, its shared
/// strings and every value read). Without it the reader takes a share of the machine's
/// physical memory; a deployment whose machines run other heavy work sets less, one that
/// imports very large workbooks on a machine of its own sets more.
inline constexpr std::string_view workbookMemoryLimitMegabytesKey
    = "deployment/workbookMemoryLimitMegabytes";

} // namespace deployment_settings
