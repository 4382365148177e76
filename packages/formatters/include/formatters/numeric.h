#pragma once

#include <QString>

/// Amounts as display text with European separators: "," before the decimals, "." between
/// thousands in the currency form, the currency symbol before the amount. Compact forms keep
/// at least three significant digits, use no grouping and abbreviate only from a million on.

/// The text of an amount. With an empty `symbol`: the long compact form, or the short one
/// above 999999 (by magnitude). With a symbol: the currency form, or the short compact
/// currency form above 999999.
[[nodiscard]] QString formatDecimal(double value, const QString &symbol);

enum class CompactStyle {
    /// "2,5 M", "1,2 B".
    Short,
    /// "2,5 milioi", "1,2 bilioi".
    Long,
};

/// The compact form: whole numbers from 100 on, three significant digits below; a million
/// and more scaled to millions ("M"/"milioi"), 10^12 and more to "B"/"bilioi"; the unit
/// follows a no-break space.
[[nodiscard]] QString formatCompact(double value, CompactStyle style);
/// The short compact form followed by a no-break space and `symbol`.
[[nodiscard]] QString formatCompactCurrency(double value, const QString &symbol);
/// `symbol`, the amount with "." grouping and two decimals after ",", a no-break space.
[[nodiscard]] QString formatCurrency(double value, const QString &symbol);
