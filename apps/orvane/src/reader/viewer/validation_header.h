#pragma once

#include "reader/data/imported_transaction.h"

#include <local_data/mapping_progress.h>
#include <qor_elements/element_shape.h>

#include <QCoro/QCoroTask>

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <optional>

struct AppTheme;
class QPainter;
class QPointF;
class QRectF;
class QSizeF;

namespace qor_transactions {
class TransactionsModel;
}

/// The header of one group's card in the group list: a bar with the group's progress icon, a
/// text on how the group stands against the server and a refresh button. The list paints its
/// rows, so the header is a painted shape over this object, which holds what it shows: the
/// group's progress, read whenever the header is built again, and the state of the group's
/// list model, which it follows.
class ValidationHeader final : public QObject
{
    Q_OBJECT
    // What the bar reads, for whoever cannot see the painting (accessibility, the app's tests).
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(int group READ group CONSTANT)
public:
    static constexpr qreal barHeight = 40;
    /// The refresh button's square at the right end of the bar.
    static constexpr qreal buttonWidth = 40;

    /// What the header knows of the group's progress.
    /// `undated`: the group's date names no day, so no shipment was asked for; its card must not
    /// read as a group that the server has no match for. `unreadable`: likewise for a group
    /// whose type, date or place could not be read (the import's readingGaps()). `changed`: the
    /// group was validated against another shipment than it builds now, and is compared again.
    enum class Progress {
        unknown,
        failed,
        mapped,
        uploaded,
        ignored,
        undated,
        unreadable,
        changed
    };

    explicit ValidationHeader(ImportedTransaction *import, QObject *parent = nullptr);
    ~ValidationHeader() override;
    Q_DISABLE_COPY_MOVE(ValidationHeader)

    /// Reads the group's progress again; the header shows it once the lookup ends.
    void rebuild();

    [[nodiscard]] Progress progress() const { return _progress; }
    [[nodiscard]] bool isLoadingMatches() const;
    [[nodiscard]] QString text() const;
    /// The progress icon's name; the empty text while the progress is unknown (a spinner).
    [[nodiscard]] QString iconName() const;
    [[nodiscard]] QColor iconColor(const AppTheme &theme) const;

    /// The texts and icons by state; `candidates` counts for a mapped group only. A non-empty
    /// `failure` (the error's title and description, translated) says the group's query failed:
    /// what the group holds is then no count of matches.
    /// `gaps` say why an unreadable group was not compared.
    [[nodiscard]] static QString textFor(Progress progress, bool loadingMatches,
        qsizetype candidates, const QString &failure = {}, const QStringList &gaps = {});
    [[nodiscard]] static QString iconNameFor(Progress progress, bool queryFailed = false);
    /// The group's query failed (and none runs now).
    [[nodiscard]] bool queryFailed() const;

    /// Fetches the group's candidates again (the refresh button).
    Q_INVOKABLE void refreshMatches();

    void paint(QPainter &painter, const QRectF &rect, const AppTheme &theme) const;
    /// True for a tap on the refresh button, which it presses.
    bool tap(const QPointF &position, const QSizeF &size);

    [[nodiscard]] ImportedTransaction *import() const { return _import; }
    /// The group's index; -1 without one.
    [[nodiscard]] int group() const { return _import ? int(_import->index()) : -1; }

Q_SIGNALS:
    /// What the header shows changed: paint it again.
    void changed();

private:
    QCoro::Task<> readProgress(quint64 generation);
    [[nodiscard]] QString failureText() const;

    QPointer<ImportedTransaction> _import;
    Progress _progress = Progress::unknown;
    quint64 _generation = 0;
    // Turns the spinner while the progress is unknown.
    QTimer _spinTimer;
    int _spinStep = 0;
};
