#include <qor_modals/signature_file.h>

#include "qor_modals_log_p.h"

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <QtConcurrent/QtConcurrentRun>

SignatureFile::SignatureFile(const QString &fileName, const QString &folder)
{
    const QString dir = folder.isEmpty() ? QDir::tempPath() : folder;
    QTemporaryFile file(dir + u'/' + safeName(fileName) + QStringLiteral("-XXXXXX.jpg"));
    file.setAutoRemove(false);
    if (!file.open()) {
        qCWarning(lcModals) << "cannot create a signature file in" << dir << file.errorString();
        return;
    }
    _path = file.fileName();
}

SignatureFile::~SignatureFile()
{
    if (!_path.isEmpty())
        QFile::remove(_path);
}

QString SignatureFile::safeName(const QString &fileName)
{
    QString name = fileName;
    name.remove(u'/').remove(u'\\').remove(QStringLiteral(".."));
    // A name of dots alone (".") would still read as a folder of its own once joined.
    if (name.isEmpty() || name == QStringLiteral("."))
        return QStringLiteral("signature");
    return name;
}

bool writeFileNow(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Never creates the file: once its owner has removed it, a late write must not bring it back.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::ExistingOnly))
        return false;
    return file.write(bytes) == bytes.size() && file.flush();
}

QCoro::Task<bool> writeFileInBackground(QString path, QByteArray bytes)
{
    QFuture<bool> writing = QtConcurrent::run(&writeFileNow, path, bytes);
    co_return co_await writing;
}
