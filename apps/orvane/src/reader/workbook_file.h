#pragma once

#include <qor_core_support/result.h>

#include <QByteArray>
#include <QString>

#include <functional>

/// Reads the whole workbook file at `path` into memory, at most `maxBytes` of it.
///
/// Only a regular file is read: a pipe, device or folder named like a workbook is refused at
/// once (a pipe would wait for a writer for ever, a device never ends). At most the size the
/// file had when it was opened is read, so a file that grows is not followed. A file whose
/// size or modification time changes while it is read fails rather than yield a mixture of
/// two versions. Failures name the file: `cannot open "book.xlsx": No such file or directory`,
/// `"fifo.xlsx" cannot be read: it is a pipe, not a file`,
/// `"big.xlsx" is too large to import (300 MB)`,
/// `"race.xlsx" cannot be read: the file changed while it was read`.
///
/// `whileOpen`, when given, runs once the file is open and before it is read (tests).
[[nodiscard]] Result<QByteArray> readWorkbookFile(
    const QString &path, qint64 maxBytes, const std::function<void()> &whileOpen = {});
