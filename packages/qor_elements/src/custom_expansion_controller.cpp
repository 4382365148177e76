#include "qor_elements/custom_expansion_controller.h"

#include <QPointer>

CustomExpansionController::CustomExpansionController(bool initiallyExpanded, QObject *parent)
    : ChangeNotifier(parent)
    , _isExpanded(initiallyExpanded)
{ }

CustomExpansionController::~CustomExpansionController() = default;

void CustomExpansionController::toggleExpansion()
{
    if (isDisposed())
        return;
    // A listener may dispose or even delete the controller while it is being notified, and a
    // callback may replace itself: call copies, and stop once the controller is gone.
    QPointer<CustomExpansionController> self(this);
    setIsExpanded(!_isExpanded);
    if (!self)
        return;
    const auto animate = animateButton;
    animate();
    if (!self)
        return;
    const auto after = _isExpanded ? onExpandField : onCollapseField;
    after();
}

void CustomExpansionController::collapseField()
{
    if (!isDisposed() && _isExpanded)
        toggleExpansion();
}

void CustomExpansionController::setIsExpanded(bool isExpanded, bool isSilent)
{
    if (isDisposed())
        return;
    _isExpanded = isExpanded;
    notifyListeners(isSilent);
}

void CustomExpansionController::dispose()
{
    if (isDisposed())
        return;
    onExpandField = [] {};
    onCollapseField = [] {};
    animateButton = [] {};
    ChangeNotifier::dispose();
}
