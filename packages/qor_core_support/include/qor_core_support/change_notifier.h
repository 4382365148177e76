#pragma once

#include <QObject>

/// Base of every model that views observe. Views connect to changed() and refresh in place.
/// After dispose() the notifier stays silent, so a late asynchronous result cannot reach a
/// view that has already gone.
class ChangeNotifier : public QObject
{
    Q_OBJECT
public:
    explicit ChangeNotifier(QObject *parent = nullptr);
    ~ChangeNotifier() override;

    /// Emits changed() unless `silent` is set or the notifier has been disposed.
    void notifyListeners(bool silent = false);

    /// Ends the notifier; calling it again does nothing. Subclasses that override it release
    /// their own resources and then call the base.
    virtual void dispose();

    [[nodiscard]] bool isDisposed() const { return _isDisposed; }

Q_SIGNALS:
    void changed();

private:
    bool _isDisposed = false;
};
