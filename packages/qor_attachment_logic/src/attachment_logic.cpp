/*
 * Uploads a file and folds every exception of that exchange into one of two error codes, and turns
 * a position into a map page address that goes to the desktop's handler.
 */
#include "qor_attachment_logic/attachment_logic.h"

#include <qor_custom_http_client/custom_http_client.h>
#include <qor_entities/json.h>
#include <qor_exceptions/exceptions.h>
#include <qor_shared_preferences/qor_shared_preferences.h>

#include <QDesktopServices>
#include <QLocale>
#include <QUrl>

#include <cmath>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Gives the fewest digits that read back as the same double, without an exponent: 4.9 stays "4.9",
// while 52 comes out as "52" and gains ".0". Infinity and NaN get no suffix.
QString coordinateText(double value)
{
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (std::isfinite(value) && !text.contains(u'.'))
        text += u".0"_s;
    return text;
}

QString mapPlaceAddress(double latitude, double longitude)
{
    // The map service is a deployment setting, read at each use like the server addresses.
    return QorSharedPreferences().mapServiceAddress() + u"/maps/place/"_s
        + coordinateText(latitude) + u',' + coordinateText(longitude);
}

} // namespace

QCoro::Task<Result<Attachment>> uploadFile(QString fileName, QByteArray bytes, QString token)
{
    // Awaiting and parsing both happen inside the try, so a reply that fromDynamic refuses ends in
    // the catch-all just as a lost connection does. The two specific handlers must stay ahead of
    // it.
    try {
        const CustomHttpClient client(token);
        auto upload = client.postFile(fileName, bytes);
        const Json reply = co_await std::move(upload);
        co_return Attachment::fromDynamic(reply);
    } catch (const ValidationException &) {
        co_return Result<Attachment>::failure(incorrectFileFormatError.toString());
    } catch (const MaxSizeExceedException &) {
        co_return Result<Attachment>::failure(incorrectFileFormatError.toString());
    } catch (...) {
        co_return Result<Attachment>::failure(uploadFailedError.toString());
    }
}

QCoro::Task<> showOnMap(double latitude, double longitude)
{
    const QString address = mapPlaceAddress(latitude, longitude);
    if (!QDesktopServices::openUrl(QUrl(address)))
        throw std::runtime_error("Could not launch " + address.toStdString());
    co_return;
}
