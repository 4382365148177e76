#pragma once

#include <qor_editors/notifier.h>
#include <view_framework/scope.h>

#include <QPointer>

namespace qor_editors {

/// Looks the editor model up in the view's scope until one is found, and from then on has the
/// view refresh on its changes. True while the view has a model to show.
template<typename View>
[[nodiscard]] bool watchEditorModel(View *view, QPointer<QorEditorModel> &model)
{
    if (!model)
        model = Scope::watch<QorEditorModel>(view, &View::refresh);
    return !model.isNull();
}

/// As watchEditorModel, and builds the view's parts on the first refresh that has a model
/// (`built` is the part whose absence says nothing is built yet).
template<typename View>
[[nodiscard]] bool watchEditorModelAndBuild(
    View *view, QPointer<QorEditorModel> &model, const QObject *built, void (View::*build)())
{
    if (!watchEditorModel(view, model))
        return false;
    if (!built)
        (view->*build)();
    return true;
}

} // namespace qor_editors
