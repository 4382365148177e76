#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

/// The file a signature is written to: a new file of its own, readable only by the user, in a
/// folder (the system's temporary folder by default), named after the caller's name with a
/// unique part and ".jpg". The file is removed when this object goes.
class SignatureFile final
{
public:
    explicit SignatureFile(const QString &fileName, const QString &folder = {});
    ~SignatureFile();
    Q_DISABLE_COPY_MOVE(SignatureFile)

    /// Empty when the file could not be created.
    [[nodiscard]] const QString &path() const { return _path; }
    [[nodiscard]] bool isValid() const { return !_path.isEmpty(); }

    /// The caller's name without folder separators and "..", so the file cannot land outside
    /// its folder; "signature" when nothing is left.
    [[nodiscard]] static QString safeName(const QString &fileName);

private:
    QString _path;
};

/// Writes `bytes` over the existing file at `path` on a worker thread; false when that failed
/// or the file is gone.
[[nodiscard]] QCoro::Task<bool> writeFileInBackground(QString path, QByteArray bytes);
/// Writes `bytes` over the existing file at `path` now; false when that failed or the file is
/// gone.
[[nodiscard]] bool writeFileNow(const QString &path, const QByteArray &bytes);
