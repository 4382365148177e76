#include "qor_editors_test/marking_language_model.h"

#include <qor_entities/json.h>

#include <QCoro/QCoroTask>

#include <QList>
#include <QLocale>

namespace qor_editors {

// Out of line, so the tests that take this model do not compile the JSON library for it.
MarkingLanguageModel::MarkingLanguageModel()
    : LanguageModel([](QLocale) -> QCoro::Task<Json> { co_return Json::object(); },
        [] { return QList<QLocale>(); })
{ }

QString MarkingLanguageModel::translate(const QString &key, const TranslateArgs &args) const
{
    return args.capitalize ? QStringLiteral("^") + key : key;
}

} // namespace qor_editors
