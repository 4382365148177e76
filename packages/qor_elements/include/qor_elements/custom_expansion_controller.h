#pragma once

#include <qor_core_support/change_notifier.h>

#include <functional>

/// Opens and shuts a CustomExpansionField from outside: an editor model may hold one per pane.
/// Its owner disposes it; a field that shows it only borrows it. After dispose() every toggle and
/// change is ignored and the three callbacks do nothing.
class CustomExpansionController : public ChangeNotifier
{
    Q_OBJECT
public:
    explicit CustomExpansionController(bool initiallyExpanded = false, QObject *parent = nullptr);
    ~CustomExpansionController() override;

    /// Flips open/shut and notifies, then turns the arrow (animateButton), then calls
    /// onExpandField or onCollapseField for the new state.
    void toggleExpansion();
    /// Shuts an open field as toggleExpansion() would; a shut or disposed one stays untouched.
    void collapseField();
    void setIsExpanded(bool isExpanded, bool isSilent = false);
    [[nodiscard]] bool isExpanded() const { return _isExpanded; }

    void dispose() override;

    /// Each does nothing until a field or another owner sets it.
    std::function<void()> onExpandField = [] {};
    std::function<void()> onCollapseField = [] {};
    std::function<void()> animateButton = [] {};

private:
    bool _isExpanded = false;
};
