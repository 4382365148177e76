#pragma once

#include <QFrame>

class QLabel;
class QPushButton;

/// The inline notice that a file could not be read: why, where it was looked for, and a button
/// that reads it again. Hidden while there is nothing to tell.
class FileReadErrorCard final : public QFrame
{
    Q_OBJECT
public:
    explicit FileReadErrorCard(QWidget *parent = nullptr);
    ~FileReadErrorCard() override;
    Q_DISABLE_COPY_MOVE(FileReadErrorCard)

    /// Shows `error` for the file at `filePath`; an empty error hides the card.
    void setError(const QString &error, const QString &filePath);

    [[nodiscard]] QPushButton *retryButton() const { return _retry; }

Q_SIGNALS:
    void retryRequested();

private:
    QLabel *_text = nullptr;
    QLabel *_hint = nullptr;
    QPushButton *_retry = nullptr;
};
