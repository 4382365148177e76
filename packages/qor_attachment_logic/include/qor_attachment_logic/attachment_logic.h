#pragma once

#include <qor_core_support/result.h>
#include <qor_entities/attachment.h>

#include <QCoro/QCoroTask>

#include <QByteArray>
#include <QString>
#include <QStringView>

/// Error of an upload the service refused as not a permitted format or too large.
inline constexpr QStringView incorrectFileFormatError = u"INCORRECT_FILE_FORMAT";
/// Error of any other failed upload: no connection, a server error, an unreadable reply.
inline constexpr QStringView uploadFailedError = u"UPLOAD_FAILED";

/// Uploads a file of a transaction for the session `token` and gives the attachment the
/// service made of it. Never raises: a failure gives no attachment but one of the two error
/// codes above, so a caller cannot mistake it for an attachment.
[[nodiscard]] QCoro::Task<Result<Attachment>> uploadFile(
    QString fileName, QByteArray bytes, QString token);

/// Opens the map service's place page of a position ("<service>/maps/place/<latitude>,
/// <longitude>", each number in its shortest decimal form, whole numbers with ".0") with the
/// system's default handler, normally the web browser. Raises std::runtime_error when the page
/// cannot be handed over.
[[nodiscard]] QCoro::Task<> showOnMap(double latitude, double longitude);
