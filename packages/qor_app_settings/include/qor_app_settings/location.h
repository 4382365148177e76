#pragma once

#include <QCoro/QCoroTask>

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class AnimatedHeightBox;
class AppDataModelInterface;
class AuthModel;
class HeaderField;
class QLabel;
class QorSelectorButtonGrid;

namespace app_settings_detail {
class SettingsLanguage;
}

/// The user's locations as a grid of choices; the default location is selected. Choosing one
/// loads its data and then makes it the default and the session's location. One choice runs at
/// a time: the grid is disabled meanwhile. A choice whose data cannot be loaded changes
/// nothing and says so under the grid.
class QorLocationSettings final : public QWidget
{
    Q_OBJECT
public:
    explicit QorLocationSettings(QWidget *parent = nullptr);
    ~QorLocationSettings() override;
    Q_DISABLE_COPY_MOVE(QorLocationSettings)

    /// Reads the session's locations and the default location again.
    void refresh();
    /// Starts choosing the location `id`; false (and nothing done) while a choice is running.
    bool choose(const QString &id);

    [[nodiscard]] bool isChoosing() const { return _isChoosing; }
    [[nodiscard]] QorSelectorButtonGrid *grid() const { return _grid; }
    [[nodiscard]] HeaderField *header() const { return _header; }
    /// The message of the last failed choice; empty when the last one succeeded.
    [[nodiscard]] QString failureText() const;

Q_SIGNALS:
    /// A choice ended, successfully or not.
    void choiceFinished();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QCoro::Task<> runChoice(QString id, QString name);
    void findModels();

    QPointer<AuthModel> _session;
    QPointer<AppDataModelInterface> _data;
    std::unique_ptr<app_settings_detail::SettingsLanguage> _language;
    AnimatedHeightBox *_headerBox = nullptr;
    HeaderField *_header = nullptr;
    QorSelectorButtonGrid *_grid = nullptr;
    QLabel *_failure = nullptr;
    bool _isChoosing = false;
};
