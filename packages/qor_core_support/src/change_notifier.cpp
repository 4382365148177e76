/*
 * Emits changed() on request until dispose() sets a flag that nothing here clears; after that,
 * requests do nothing.
 */
#include "qor_core_support/change_notifier.h"

ChangeNotifier::ChangeNotifier(QObject *parent)
    : QObject(parent)
{
}

ChangeNotifier::~ChangeNotifier() = default;

void ChangeNotifier::notifyListeners(bool silent)
{
    if (silent || _isDisposed)
        return;
    Q_EMIT changed();
}

void ChangeNotifier::dispose()
{
    _isDisposed = true;
}
