#pragma once

#include <QtGlobal>

#include <cstdlib>

namespace fuzz_support {

/// Keeps the readers' diagnostics off the fuzzer's output, which would otherwise drown in them
/// and slow every run; a fatal message still ends the process, as a finding.
inline void silenceQtMessages()
{
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &) {
        if (type == QtFatalMsg)
            std::abort();
    });
}

} // namespace fuzz_support
