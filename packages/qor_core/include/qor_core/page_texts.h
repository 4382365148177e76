#pragma once

#include <QColor>
#include <QLabel>
#include <QString>
#include <QWidget>

class ProgressRing;
class QPushButton;

namespace qor_core {

/// A page heading: centred, 20 px bold, in the given colour.
class Header final : public QLabel
{
    Q_OBJECT
public:
    Header(const QString &text, const QColor &color, QWidget *parent = nullptr);
};

/// A page's second line: centred, 16 px, line height 1.5, in the given colour.
class SubText final : public QLabel
{
    Q_OBJECT
public:
    SubText(const QString &text, const QColor &color, QWidget *parent = nullptr);

    /// Shows `text` as plain text at the line's height.
    void setLine(const QString &text);
};

} // namespace qor_core

/// The inline notice that the location's data could not be loaded, with a button that loads
/// it again; hidden while there is nothing to tell. Follows the start-up model above it once
/// its page has called refresh() in place.
class DataLoadErrorBanner final : public QWidget
{
    Q_OBJECT
public:
    explicit DataLoadErrorBanner(QWidget *parent = nullptr);
    ~DataLoadErrorBanner() override;
    Q_DISABLE_COPY_MOVE(DataLoadErrorBanner)

    void refresh();
    [[nodiscard]] QString shownText() const;
    [[nodiscard]] QPushButton *retryButton() const { return _retry; }
    /// Spins while a retry runs.
    [[nodiscard]] ProgressRing *busyRing() const { return _ring; }

protected:
    bool event(QEvent *event) override;

private:
    ProgressRing *_ring = nullptr;
    QLabel *_text = nullptr;
    QPushButton *_retry = nullptr;
};
