#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

/// A text that soft-wraps at word boundaries (or at any character) and is cut with "…" after
/// `maxLines` lines (0 = no limit; 1 = a single line). Height-for-width. The layout is cached
/// and redone only when the text, the font, the settings or the width change.
class ElidingLabel : public QWidget
{
    Q_OBJECT
    // Readable by name, as a label's text is, also where the reader has its own copy of the kit.
    Q_PROPERTY(QString text READ text WRITE setText)
public:
    explicit ElidingLabel(QWidget *parent = nullptr);
    explicit ElidingLabel(const QString &text, QWidget *parent = nullptr);
    ~ElidingLabel() override;
    Q_DISABLE_COPY_MOVE(ElidingLabel)

    void setText(const QString &text);
    [[nodiscard]] QString text() const { return _text; }
    void setFont(const QFont &font);
    /// An invalid colour draws with the palette's text colour.
    void setColor(const QColor &color);
    [[nodiscard]] QColor color() const { return _color; }
    void setMaxLines(int maxLines);
    [[nodiscard]] int maxLines() const { return _maxLines; }
    void setAlignment(Qt::Alignment alignment);
    [[nodiscard]] Qt::Alignment alignment() const { return _alignment; }
    /// Line height as a multiple of the font size; 0 = the font's own line spacing.
    void setLineHeight(qreal multiple);
    [[nodiscard]] qreal lineHeight() const { return _lineHeight; }
    void setWrapAnywhere(bool anywhere);
    [[nodiscard]] bool wrapAnywhere() const { return _wrapAnywhere; }

    /// The text as drawn at the current width, lines joined with '\n' (for tests).
    [[nodiscard]] QString displayedText() const;
    /// True when the text did not fit and was cut.
    [[nodiscard]] bool isElided() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override;
    [[nodiscard]] int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct Line
    {
        QString text;
        qreal width = 0;
    };
    struct Laid
    {
        int width = -1;
        QList<Line> lines;
        int height = 0;
        bool elided = false;
    };

    void invalidate();
    [[nodiscard]] const Laid &laidOut(int width) const;
    [[nodiscard]] Laid layoutText(int width) const;
    [[nodiscard]] qreal lineAdvance() const;

    QString _text;
    QColor _color;
    int _maxLines = 0;
    Qt::Alignment _alignment = Qt::AlignLeft | Qt::AlignTop;
    qreal _lineHeight = 0;
    bool _wrapAnywhere = false;
    mutable Laid _cache;
    mutable Laid _measureCache;
    mutable Laid _naturalCache;
};
