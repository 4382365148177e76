#pragma once

#include <qor_language/qor_language.h>

#include <QString>

namespace qor_editors {

/// A language model without translations that marks what it was asked to capitalise ("^" before
/// the key), so a test tells the capitalised and the plain form of a text apart.
class MarkingLanguageModel final : public LanguageModel
{
public:
    MarkingLanguageModel();
    [[nodiscard]] QString translate(const QString &key, const TranslateArgs &args) const override;
};

} // namespace qor_editors
