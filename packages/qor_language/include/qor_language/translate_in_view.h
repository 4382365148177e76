#pragma once

#include <QString>

class QWidget;

/// `key` translated by the language model published above `from`, or the key itself while no
/// model is published there (a view not yet placed, or a test without one).
[[nodiscard]] QString translateInView(
    const QWidget *from, const QString &key, bool capitalize = false);
