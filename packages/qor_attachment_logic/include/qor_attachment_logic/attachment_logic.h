#pragma once

#include <qor_entities/attachment.h>

#include <QCoro/QCoroTask>

#include <QByteArray>
#include <QString>
#include <QStringView>

/// Address of the web map service whose place pages showOnMap opens.
inline constexpr QStringView mapServiceAddress = u"https://www.google.com";

/// Uploads a file of a transaction for the session `token` and gives the attachment the
/// service made of it. Never raises: a file the service refuses (not a permitted format, or
/// too large) gives a new empty attachment named after the file with the error
/// "INCORRECT_FILE_FORMAT"; any other failure gives a new empty attachment.
[[nodiscard]] QCoro::Task<Attachment> uploadFile(QString fileName, QByteArray bytes, QString token);

/// Opens the map service's place page of a position ("<service>/maps/place/<latitude>,
/// <longitude>", each number in its shortest decimal form, whole numbers with ".0") with the
/// system's default handler, normally the web browser. Raises std::runtime_error when the page
/// cannot be handed over.
[[nodiscard]] QCoro::Task<> showOnMap(double latitude, double longitude);
