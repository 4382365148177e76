#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class CrossFadeSwitcher;
class QLabel;
class QorCoreModel;

/// The page at "/": waits for the start-up decision and then goes to the landing page,
/// clearing the stack, once.
class SplashScreen final : public QWidget
{
    Q_OBJECT
public:
    explicit SplashScreen(QWidget *parent = nullptr);
    ~SplashScreen() override;
    Q_DISABLE_COPY_MOVE(SplashScreen)

    void refresh();
    [[nodiscard]] bool showsProgress() const { return _showsProgress; }
    [[nodiscard]] bool hasNavigated() const { return _hasNavigated; }
    /// The line under the indicator that says what start-up waits for.
    [[nodiscard]] QString progressText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showIndicator(bool loading);
    void showProgress();

    CrossFadeSwitcher *_indicator = nullptr;
    QLabel *_progress = nullptr;
    QPointer<QorCoreModel> _followed;
    QLabel *_name = nullptr;
    QLabel *_tagLine = nullptr;
    bool _showsProgress = false;
    bool _hasIndicator = false;
    bool _hasNavigated = false;
};
