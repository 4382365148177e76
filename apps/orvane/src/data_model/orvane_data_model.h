#pragma once

#include <qor_app_data_client/client.h>
#include <qor_core_support/completion.h>
#include <qor_interfaces/app_data_model_interface.h>

#include <QCoro/QCoroTask>

#include <QString>

#include <memory>

/// The application's data cache: the relations, items and core items of the current location,
/// loaded after sign-in and again on every change of location.
///
/// Loads may overlap (two location changes in a row): the newest one wins. An older load stops
/// storing lists as soon as a newer one has started, so the cache never mixes two locations.
class OrvaneDataModel : public AppDataModelInterface
{
    Q_OBJECT
public:
    using AppDataModelInterface::AppDataModelInterface;

    /// Keeps the token, makes a data client for it and loads the location.
    [[nodiscard]] QCoro::Task<> initAppData(const QString &locationId, const QString &token) override;
    /// Fetches, one after another, the relations and items of the location and all core items,
    /// storing each list as it arrives. A failed fetch reaches the caller; the lists stored
    /// before it stay.
    [[nodiscard]] QCoro::Task<> reloadAppData(const QString &locationId) override;
    /// Completes when the newest load has stored its three lists, or at once before any load;
    /// raises that load's error when it failed.
    [[nodiscard]] QCoro::Task<> loadingData() override;
    /// Saves a relation that an editor created or changed on the server (unless only the
    /// cache needs it) and caches what the server answers. A failed save leaves the cache.
    /// Calls run one after another, so each matches against what the one before it cached and
    /// the answers are cached in the order of the calls.
    [[nodiscard]] QCoro::Task<> persistRelation(const Relation &relation) override;

    [[nodiscard]] const QString &sessionToken() const { return _token; }
    [[nodiscard]] const QString &locationId() const { return _locationId; }

private:
    QString _token;
    QString _locationId;
    Completion _loading = completedSignal();
    // Counts the loads started; a load whose number is no longer the newest stores nothing.
    quint64 _loadNumber = 0;
    std::shared_ptr<const QorAppDataClient> _client;
    // Completes when the newest persistRelation call has ended.
    Completion _persisting = completedSignal();

    [[nodiscard]] QCoro::Task<> persistRelationNow(Relation given);

    [[nodiscard]] static Completion completedSignal();
    [[nodiscard]] std::shared_ptr<const QorAppDataClient> requireClient() const;
};
