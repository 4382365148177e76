/*
 * Renders an entry's key, type and three flags as one line, such as "content (multiLine) -> true
 * (locked: false visible: true)".
 */
#include "general_entities/display_content.h"

using namespace Qt::StringLiterals;

namespace {
QString boolText(bool value)
{
    return value ? u"true"_s : u"false"_s;
}
} // namespace

QString DisplayContent::toString() const
{
    return _key + u" ("_s + enumNameView(_type) + u") -> "_s + boolText(_hasValue)
        + u" (locked: "_s + boolText(_locked) + u" visible: "_s + boolText(_visible) + u')';
}
