#pragma once

#include <qor_entities/json.h>

#include <QCoro/QCoroTask>
#include <QLocale>

namespace core_test {

/// A source of translations that has none, for a language model whose texts are their keys.
inline QCoro::Task<Json> noTranslations(QLocale)
{
    co_return Json::object();
}

} // namespace core_test
