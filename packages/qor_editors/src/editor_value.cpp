/*
 * Builds a text controller from the given text behind a shared handle.
 */
#include <qor_editors/editor_value.h>

namespace qor_editors {

TextControllerHandle makeTextController(const QString &text)
{
    return std::make_shared<TextEditingController>(text);
}

} // namespace qor_editors
