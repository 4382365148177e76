#pragma once

#include <qor_constants/qor_constants.h>

#include <QWidget>

class LogInModel;
class ProgressRing;
class QorActionButton;

namespace qor_core {

/// The buttons of one form; refreshed in place while that form stays.
class ButtonColumn final : public QWidget
{
public:
    ButtonColumn(FormContents form, QWidget *parent);

    void refresh(LogInModel *model);

    QorActionButton *main = nullptr;
    QorActionButton *secondary = nullptr;
    ProgressRing *busyRing = nullptr;

private:
    void pressMain();
    void pressSecondary();

    FormContents _formContent;
};

} // namespace qor_core
