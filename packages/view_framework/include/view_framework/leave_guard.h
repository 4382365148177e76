#pragma once

#include <QObject>

#include <functional>

class QWidget;

/// Stands between the navigator and the removal of the page its widget (its parent) is on, so
/// that work held there is not dropped unasked: a pop, the back gesture's pop and a push that
/// removes the pages below all ask it first. The handler answers through `decide`, at once or
/// later (after a question to the user): true lets the removal go on, false keeps every page.
/// While one removal waits for its answer, the navigator turns down every other.
class LeaveGuard final : public QObject
{
    Q_OBJECT
public:
    using Decide = std::function<void(bool mayLeave)>;
    using Handler = std::function<void(Decide decide)>;

    LeaveGuard(QWidget *owner, Handler handler);
    ~LeaveGuard() override;
    Q_DISABLE_COPY_MOVE(LeaveGuard)

    /// Hands the question to the handler; no handler lets the page go at once.
    void ask(Decide decide) const;

private:
    Handler _handler;
};
