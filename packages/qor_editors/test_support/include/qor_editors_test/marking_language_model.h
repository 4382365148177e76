#pragma once

#include <qor_entities/json.h>
#include <qor_language/qor_language.h>

#include <QCoro/QCoroTask>

#include <QList>
#include <QLocale>
#include <QString>

namespace qor_editors {

/// A language model without translations that marks what it was asked to capitalise ("^" before
/// the key), so a test tells the capitalised and the plain form of a text apart.
class MarkingLanguageModel final : public LanguageModel
{
public:
    MarkingLanguageModel()
        : LanguageModel([](QLocale) -> QCoro::Task<Json> { co_return Json::object(); },
            [] { return QList<QLocale>(); })
    { }
    [[nodiscard]] QString translate(const QString &key, const TranslateArgs &args) const override
    {
        return args.capitalize ? QStringLiteral("^") + key : key;
    }
};

} // namespace qor_editors
