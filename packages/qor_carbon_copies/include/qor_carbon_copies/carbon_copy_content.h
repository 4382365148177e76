#pragma once

#include <qor_entities/item.h>

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class CrossFadeSwitcher;
class ElidingLabel;
class UidsWrap;

namespace qor_carbon_copies {

class CarbonCopiesModel;

/// The items the carbon copy's party already sees, as chips; tapping one takes it away, also
/// while the carbon copies may not be edited otherwise.
class SelectedContent final : public QWidget
{
    Q_OBJECT
public:
    SelectedContent(const QString &id, const QList<Item> &items, QWidget *parent = nullptr);
    ~SelectedContent() override;
    Q_DISABLE_COPY_MOVE(SelectedContent)

    void setItems(const QList<Item> &items);
    void refresh();

    [[nodiscard]] ElidingLabel *heading() const { return _heading; }
    [[nodiscard]] ElidingLabel *noneSelected() const { return _noneSelected; }
    [[nodiscard]] UidsWrap *chips() const { return _chips; }

private:
    void chipTapped(const QString &name);

    const QString _id;
    QList<Item> _items;
    QPointer<CarbonCopiesModel> _model;
    ElidingLabel *_heading = nullptr;
    ElidingLabel *_noneSelected = nullptr;
    UidsWrap *_chips = nullptr;
};

/// The items that can still be added to the carbon copy, as chips; shown only while the
/// carbon copies may be edited and some item is left.
class AvailableContent final : public QWidget
{
    Q_OBJECT
public:
    AvailableContent(const QString &id, const QList<Item> &items, QWidget *parent = nullptr);
    ~AvailableContent() override;
    Q_DISABLE_COPY_MOVE(AvailableContent)

    void setItems(const QList<Item> &items);
    void refresh();

    [[nodiscard]] bool isOffering() const { return _chips != nullptr; }
    /// nullptr while nothing is offered.
    [[nodiscard]] UidsWrap *chips() const { return _chips; }
    [[nodiscard]] CrossFadeSwitcher *switcher() const { return _switcher; }

private:
    void chipTapped(const QString &name);

    const QString _id;
    QList<Item> _items;
    QPointer<CarbonCopiesModel> _model;
    CrossFadeSwitcher *_switcher = nullptr;
    // Inside the switcher's current child; nullptr once that child is switched away.
    UidsWrap *_chips = nullptr;
    bool _built = false;
};

} // namespace qor_carbon_copies
