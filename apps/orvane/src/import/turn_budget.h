#pragma once

#include <QCoro/QCoroTask>

#include <chrono>

/// The interface thread's time for cooperative work, one budget per turn of the event loop,
/// shared by every long loop of the import. A loop asks isSpent() between steps and, once it
/// says yes, awaits nextTurn(). Loops that run in the same turn (value controllers reloaded
/// together, a store answer arriving beside a timer) draw on one budget, so their stretches
/// never stack into one long block.
///
/// The first question of a turn starts that turn's clock and posts an event; the turn ends when
/// the event loop delivers it, which is never within the pass that posted it. Interface thread
/// only.
namespace TurnBudget {

/// The share of one turn that cooperative loops may take together.
constexpr std::chrono::milliseconds kPerTurn {8};

/// True once this turn's budget is used up. The first call of a turn opens it.
[[nodiscard]] bool isSpent();

/// Resumes on a later turn of the event loop, whose budget is fresh.
[[nodiscard]] QCoro::Task<> nextTurn();

/// The number of turns opened so far; each one was opened by a loop asking isSpent().
[[nodiscard]] quint64 turnsOpened();

} // namespace TurnBudget
