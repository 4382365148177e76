#pragma once

#include <failure_log/failure_log.h>
#include <qor_core_support/detach.h>

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcLocalData)

/// Starts a task of the store without waiting for it; a failure goes to the store's log.
template<typename T>
void detachLogged(QCoro::Task<T> &&task)
{
    detach(std::move(task), [](std::exception_ptr error) {
        logFailure(lcLocalData, "background work failed", error);
    });
}
