#pragma once

#include <qor_core_support/result.h>

#include <QString>

// Protection of the secrets in the preferences for the current user. The stored form is
// "v1:" + base64 of the protected bytes. On Windows the bytes are a DPAPI blob; elsewhere they
// are a 24-byte nonce followed by the secretbox ciphertext under the 32-byte key of the key
// file, which only the owner may read. Error texts never hold the value.
namespace protected_value {

/// The stored form of `clear`. Creates the key file (mode 0600) when there is none yet.
[[nodiscard]] Result<QString> protect(const QString &clear, const QString &keyFilePath);
/// The clear text of a stored form written by protect for this user.
[[nodiscard]] Result<QString> unprotect(const QString &stored, const QString &keyFilePath);

} // namespace protected_value
