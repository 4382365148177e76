#include "qor_language/localized_language_model.h"

#include "language_log_p.h"

#include <qor_core_support/date_time.h>
#include <qor_core_support/detach.h>
#include <qor_entities/json.h>

#include <QCoro/QCoroFuture>

#include <QFile>
#include <QMetaObject>
#include <QMutex>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

/// Keys without a translation, handed to one listener in the order they were added, each on a
/// later turn of the event loop: the translation that found the key never waits for its
/// recording. Keys still queued when the stream goes are dropped with it.
class MissingKeyStream : public QObject
{
public:
    using Listener = std::function<void(const QString &key)>;

    void listen(Listener listener) { _listener = std::move(listener); }

    void add(const QString &key)
    {
        QMetaObject::invokeMethod(
            this,
            [this, key] {
                if (_listener)
                    _listener(key);
            },
            Qt::QueuedConnection);
    }

private:
    Listener _listener;
};

namespace {

constexpr std::chrono::milliseconds kBusyRetryDelay {500};

struct SupportDirectory
{
    QMutex mutex;
    QString directory;
};

SupportDirectory &supportDirectory()
{
    static SupportDirectory value;
    return value;
}

// Every model in the process writes "en.json" through this one thread, so writes never
// overlap and each one reads what the previous one wrote.
class RecordWriter : public QThreadPool
{
public:
    RecordWriter() { setMaxThreadCount(1); }
};
Q_GLOBAL_STATIC(RecordWriter, recordWriterPool)

QThreadPool *recordWriter()
{
    return recordWriterPool();
}

// Sets `key` to `marker` in the JSON object of the file at `path` and writes the members
// sorted by key (by UTF-16 code unit), compactly. The new contents replace the file in one
// step, so a crash never leaves it half written. Returns the empty text on success, else why
// it failed.
QString writeKey(const QString &path, const QString &key, const QString &marker)
{
    try {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return u"Cannot read "_s + path + u": "_s + file.errorString();
        const QByteArray contents = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return u"Cannot read "_s + path + u": "_s + file.errorString();
        file.close();

        Json record = Json::parse(contents.constData(), contents.constData() + contents.size());
        if (!record.is_object())
            return path + u" does not hold a JSON object"_s;
        record[key.toStdString()] = marker.toStdString();

        std::vector<std::pair<QString, const Json *>> members;
        members.reserve(record.size());
        for (const auto &member : record.items())
            members.emplace_back(QString::fromStdString(member.key()), &member.value());
        std::sort(members.begin(), members.end(),
            [](const auto &a, const auto &b) { return a.first < b.first; });
        Json sorted = Json::object();
        for (const auto &[name, value] : members)
            sorted[name.toStdString()] = *value;
        const std::string text = sorted.dump();

        QSaveFile out(path);
        if (!out.open(QIODevice::WriteOnly))
            return u"Cannot write "_s + path + u": "_s + out.errorString();
        if (out.write(text.data(), qint64(text.size())) != qint64(text.size()) || !out.commit())
            return u"Cannot write "_s + path + u": "_s + out.errorString();
        return {};
    } catch (const std::exception &e) {
        return u"Cannot record a key in "_s + path + u": "_s + QString::fromUtf8(e.what());
    }
}

} // namespace

LocalizedLanguageModel::LocalizedLanguageModel(TranslationsLoader loader, Translator translator,
    SupportedLocalesCallback supportedLocales, QObject *parent)
    : LanguageModel(std::move(loader), std::move(supportedLocales), parent)
    , _translator(std::move(translator))
    , _missingKeys(std::make_unique<MissingKeyStream>())
{
    _missingKeys->listen([this](const QString &key) { _recordMissingKey(key); });
}

LocalizedLanguageModel::~LocalizedLanguageModel() = default;

QString LocalizedLanguageModel::translate(const QString &key, const TranslateArgs &args) const
{
    QString answer = _translator(key, args.params.value_or(TranslationParams()));
    const QString lowerKey = key.toLower();
    if (lowerKey == answer.toLower() && lowerKey == LanguageModel::translate(key).toLower())
        _missingKeys->add(key);
    if (args.capitalize && !answer.isEmpty())
        answer[0] = answer.at(0).toUpper();
    return answer;
}

void LocalizedLanguageModel::setApplicationSupportDirectory(const QString &dir)
{
    auto &value = supportDirectory();
    QMutexLocker lock(&value.mutex);
    value.directory = dir;
}

QString LocalizedLanguageModel::applicationSupportDirectory()
{
    auto &value = supportDirectory();
    QMutexLocker lock(&value.mutex);
    if (value.directory.isEmpty())
        return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return value.directory;
}

void LocalizedLanguageModel::_recordMissingKey(const QString &key)
{
    detach(_record(key));
}

QCoro::Task<> LocalizedLanguageModel::_record(QString key)
{
    QPointer<LocalizedLanguageModel> self(this);
    const QString marker = u"needs translation: added "_s + DateTime::now().toString();
    auto write = _writeKeyToFile(key, marker);
    const bool done = co_await std::move(write);
    if (!self)
        co_return;
    if (done) {
        // The key now has a translation of its own, so it is not reported again in this run.
        addLocally(key, marker);
        co_return;
    }
    // The timer belongs to the model: it never fires into a model that has gone.
    QTimer::singleShot(kBusyRetryDelay, this, [this, key] { _recordMissingKey(key); });
}

QCoro::Task<bool> LocalizedLanguageModel::_writeKeyToFile(QString key, QString marker)
{
    if (!_canWrite)
        co_return true;
    if (_isWriting)
        co_return false;
    _isWriting = true;
    QPointer<LocalizedLanguageModel> self(this);
    const QString path = applicationSupportDirectory() + u"/en.json"_s;
    QFuture<QString> writing = QtConcurrent::run(
        recordWriter(), [path, key, marker] { return writeKey(path, key, marker); });
    const QString error = co_await writing;
    if (!self)
        co_return true;
    _isWriting = false;
    if (!error.isEmpty()) {
        qCWarning(lcLanguage).noquote() << error;
        _canWrite = false;
    }
    co_return true;
}
