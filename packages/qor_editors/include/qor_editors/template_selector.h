#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

class CustomExpansionController;

namespace qor_editors {

class QorEditorModel;

/// The template element: this system has no templates to choose from, so it stands in the
/// editor as the view tree's error view (and says so in the log).
class TemplateSelector final : public QWidget
{
    Q_OBJECT
public:
    explicit TemplateSelector(QWidget *parent = nullptr);
    ~TemplateSelector() override;
    Q_DISABLE_COPY_MOVE(TemplateSelector)

    [[nodiscard]] const std::shared_ptr<CustomExpansionController> &paneController() const
    {
        return _paneController;
    }

private:
    void attach();

    QPointer<QorEditorModel> _model;
    std::shared_ptr<CustomExpansionController> _paneController;
    bool _attached = false;
};

} // namespace qor_editors
