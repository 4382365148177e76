// Reads a workbook through the application's background reader and prints what it answers:
//   read_workbook [--headers] [--stats] FILE
// Each value is one line "row<TAB>column<TAB>value", with backslash, tab and newline in the
// value escaped as \\, \t and \n. --stats prints only the cell count, wall time and peak memory.

#include <reader/excel_worker.h>

#include <qor_core_support/detach.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <sys/resource.h>

#include <cstdio>
#include <string>

namespace {

// Keeps each value on one output line, so a tab inside it cannot be taken for a column break.
// Working byte by byte is sound because UTF-8 uses only bytes above 127 for characters outside
// ASCII, and none of those match the three cases.
void writeEscaped(std::string &out, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    for (char c : utf8) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        default: out += c;
        }
    }
}

// Linux gives ru_maxrss in kilobytes, which is why the caller divides by 1024 for megabytes.
long peakResidentKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The file name is taken by value because the coroutine goes on after its caller has moved on. The
// worker is only pointed to and must outlive the wait. Results come back through the callbacks
// given to the worker, not from here.
QCoro::Task<> sendWhenReady(ExcelWorker *worker, QString file, bool headers)
{
    co_await worker->ready().wait();
    if (headers)
        worker->requestChannel()->send(ExcelWorkerMessageHeaders{XFile{file}});
    else
        worker->readCellValues(XFile{file});
}

int usage()
{
    std::fprintf(stderr, "usage: read_workbook [--headers] [--stats] FILE\n");
    // 2 marks a wrong command line, apart from 1 for a failed read.
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    bool headers = false;
    bool stats = false;
    QString file;
    const QStringList args = app.arguments().mid(1);
    // An unknown option or a second file name ends in the usage text, so a file whose name begins
    // with two dashes has to be given with a path, as in ./--x.
    for (const QString &arg : args) {
        if (arg == u"--headers")
            headers = true;
        else if (arg == u"--stats")
            stats = true;
        else if (arg.startsWith(u"--") || !file.isEmpty())
            return usage();
        else
            file = arg;
    }
    if (file.isEmpty())
        return usage();

    QElapsedTimer clock;
    // Started before the worker exists, so wall_ms includes its start-up.
    clock.start();
    int exitCode = 0;
    ExcelWorker worker(
        [&](const ImportedValues &values) {
            if (stats) {
                std::printf("cells\t%lld\nwall_ms\t%lld\npeak_rss_mb\t%.1f\n",
                            static_cast<long long>(values.size()),
                            static_cast<long long>(clock.elapsed()), peakResidentKb() / 1024.0);
            } else {
                std::string out;
                out.reserve(1 << 20);
                for (const ImportedValue &v : values) {
                    out += v.row().toStdString();
                    out += '\t';
                    out += v.column().toStdString();
                    out += '\t';
                    writeEscaped(out, v.value());
                    out += '\n';
                    // Written out in pieces of about 1 MiB, so a large workbook's text is not held
                    // whole a second time.
                    if (out.size() > (1 << 20)) {
                        std::fwrite(out.data(), 1, out.size(), stdout);
                        out.clear();
                    }
                }
                std::fwrite(out.data(), 1, out.size(), stdout);
            }
            app.exit(0);
        },
        [&](const QString &reason) {
            std::fprintf(stderr, "%s\n", reason.toLocal8Bit().constData());
            exitCode = 1;
            app.exit(1);
        });

    detach(sendWhenReady(&worker, file, headers), [&](std::exception_ptr) {
        std::fprintf(stderr, "the reader did not start\n");
        exitCode = 1;
        app.exit(1);
    });
    const int code = app.exec();
    // Disposed of after the loop has ended, while the locals its callbacks refer to still exist.
    worker.dispose();
    return exitCode ? exitCode : code;
}
