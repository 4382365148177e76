#pragma once

#include <QLabel>

/// The title line of the kit's dialogs.
class PopupHeader final : public QLabel
{
    Q_OBJECT
public:
    explicit PopupHeader(const QString &text = {}, QWidget *parent = nullptr);
    ~PopupHeader() override;
    Q_DISABLE_COPY_MOVE(PopupHeader)

    /// Styles the text from the current theme again.
    void refresh();
};
