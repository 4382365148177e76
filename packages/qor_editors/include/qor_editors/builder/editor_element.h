#pragma once

#include <qor_constants/qor_constants.h>

#include <QString>
#include <QWidget>

#include <QWidget>
#include <optional>

namespace qor_editors {

/// What the element builder hands the view it makes; each view takes the part it needs.
struct ElementViewArgs
{
    int columnCount = 1;
    QString keyPrefix;
    EditorElements element = EditorElements::additionalFields;
    bool startCollapsed = false;
    /// Fixed fields shown as amounts in euro.
    bool currency = false;
    /// Content lines of a compound item rather than of the entity.
    bool compound = false;
    /// Translation keys of a title and of an add button, for the views that are given them.
    QString titleKey;
    QString addButtonKey;
    /// The address fields of an address view: its main field and, for a full address, the
    /// alternative one.
    std::optional<EditFields> mainField;
    std::optional<EditFields> alternativeField;
};

/// The detail view of one element kind, made as a child of `parent`, which must already be in
/// the view tree: the view finds the editor and language models from there when it is made.
[[nodiscard]] QWidget *editorElementBuilder(int columnCount, const QString &keyPrefix,
    EditorElements element, bool startCollapsed, QWidget *parent);

/// The name of the view class the builder makes for the element kind.
[[nodiscard]] QString editorElementViewName(EditorElements element);

/// Makes the view of an element kind from what the builder hands it.
using ElementViewFactory = QWidget *(*)(const ElementViewArgs &args, QWidget *parent);

/// Views whose code lives in packages built on this one (addresses, carbon copies, contents,
/// attachments, the log) cannot be named here; their package registers them by view name, and
/// the builder makes them from then on instead of a `PendingElementView`. A later registration
/// of the same name replaces the earlier one. UI thread only.
void registerElementView(const QString &viewName, ElementViewFactory factory);

/// Stands where a registered view is missing (a host that made no registration): an empty box
/// named after that view, keeping what the builder gave it, so every element kind has a view.
class PendingElementView final : public QWidget
{
    Q_OBJECT
public:
    PendingElementView(
        const QString &viewName, const ElementViewArgs &args, QWidget *parent = nullptr);
    ~PendingElementView() override;
    Q_DISABLE_COPY_MOVE(PendingElementView)

    [[nodiscard]] QString viewName() const { return objectName(); }
    [[nodiscard]] const ElementViewArgs &args() const { return _args; }

    [[nodiscard]] QSize sizeHint() const override { return {0, 0}; }

private:
    ElementViewArgs _args;
};

} // namespace qor_editors
