#pragma once

#include "reader/imported_value.h"

#include <functional>

/// A reader of imported files. A bare AnImportWorker stands for "no reader running": its
/// callbacks are never called and isReader() is false.
class AnImportWorker
{
public:
    using Callback = std::function<void(const ImportedValues &values)>;
    using ErrorCallback = std::function<void(const QString &reason)>;

    explicit AnImportWorker(Callback callback = {}, ErrorCallback errorCallback = {})
        : callback(std::move(callback))
        , errorCallback(std::move(errorCallback))
    {
    }
    virtual ~AnImportWorker() = default;
    AnImportWorker(const AnImportWorker &) = delete;
    AnImportWorker &operator=(const AnImportWorker &) = delete;

    /// True for a real reader, false for the bare stand-in.
    [[nodiscard]] virtual bool isReader() const { return false; }
    /// Ends the reader; an answer not yet delivered is dropped. Idempotent.
    virtual void dispose() {}

    /// Receives each finished list of values.
    Callback callback;
    /// Receives the reason when a file cannot be read or decoded, in words.
    ErrorCallback errorCallback;
};
