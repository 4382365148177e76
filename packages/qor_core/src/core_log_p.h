#pragma once

#include <QLoggingCategory>

#include <QString>

#include <exception>

Q_DECLARE_LOGGING_CATEGORY(lcCore)

namespace core_detail {

/// The text of a caught failure for a log line: an exception's own text, else "unknown error".
[[nodiscard]] QString describeFailure(std::exception_ptr error);

} // namespace core_detail
