#pragma once

#include "UnitValuesListener.h"

#include "config/ParameterModel.h"
#include "realtime/ListenerList.h"
#include "realtime/LiveDataModel.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class QSettings;

namespace climate::link {
class CommEngine;
} // namespace climate::link

namespace climate::realtime {
class LivePolling;
} // namespace climate::realtime

namespace climate::session {

// A unit on the line: its slave address and the name a person gave it ("Cabinet 3").
struct LineUnit {
    int address = 1;
    QString name;
    bool operator==(const LineUnit&) const = default;
};

// The units that share the port's line, and what is known of each. The current unit is the one
// requests go to (the engine's DeviceAddress, set by "Comm Address"); the page shows it.
//
// With two or more units listed, the polling circle runs once for each in turn, in the list's
// order (a new current unit first, the list going on after it; a current unit that is not listed
// takes its turn before the others). Each unit's values arrive in a model of its own, the current
// unit's in the page's model; a silent unit costs its time-outs and the circle moves on. With no
// list, or a list of one, every circle polls the current unit, as without a list.
//
// Views kept per unit (its trend, its test log) listen to the values of all units at once
// (subscribeValues): each event comes with the address of the unit the values belong to, the
// page's included, whichever unit is current when they arrive.
//
// A table model with a row per unit in the list's order, for the Units window; the name is
// editable there. Times come from `clock` (the system clock unless given).
class LineUnits : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column : int {
        Address,
        Name,
        Firmware,
        Link,
        Temperature1,
        Temperature2,
        Temperature3,
        SupplyVoltage,
        Alarms,
        LastReadAll,
    };
    static constexpr int ColumnCount = 10;
    using Clock = std::function<QDateTime()>;
    using Registers = config::ParameterModel::Registers;

    LineUnits(link::CommEngine& engine, realtime::LivePolling& live,
              config::ParameterModel& parameters, Clock clock = {});
    ~LineUnits() override;
    LineUnits(const LineUnits&) = delete;
    LineUnits& operator=(const LineUnits&) = delete;

    // The list.
    [[nodiscard]] std::vector<LineUnit> units() const;
    [[nodiscard]] int rowOf(int address) const; // -1 when not listed
    // Adds a unit at the end; false when `address` is outside 1 ... 255 or already listed.
    bool add(int address, const QString& name = {});
    bool remove(int address);
    // Replaces the list (what is known of a unit still listed stays).
    void setUnits(const std::vector<LineUnit>& units);
    // A search found `address` answering, with its firmware text: listed when new.
    void found(int address, const QString& firmware);

    // The unit requests go to now.
    [[nodiscard]] int currentAddress() const;
    // Two or more units listed: the circle polls each in turn.
    [[nodiscard]] bool pollsSeveral() const { return m_units.size() >= 2; }
    // The latest values of a listed unit, or of the current one; nullptr for any other address.
    [[nodiscard]] const realtime::LiveData* liveOf(int address) const;
    // The model a listed unit's values arrive in while it is not the current unit; nullptr when
    // not listed.
    [[nodiscard]] realtime::LiveDataModel* unitModel(int address);
    // Whether the unit answered its last circle; nullopt before its first.
    [[nodiscard]] std::optional<bool> answering(int address) const;
    [[nodiscard]] std::optional<QDateTime> silentSince(int address) const;

    // `listener` hears every unit's values with its address, in the order of subscription; it must
    // stay until it unsubscribes or the list goes.
    void subscribeValues(UnitValuesListener& listener);
    void unsubscribeValues(UnitValuesListener& listener);

    // Keeps up with a change of the current unit (a "Comm Address" Set, a chosen row): its values
    // move to the page's model, and its last Read All becomes the baseline of the difference
    // marks. The session calls it on every engine tick.
    void followCurrentUnit();

    // A unit that is not the current one took a write (Set All to every listed unit): from
    // `firstRegister` on it holds `words` now. Its last Read All, the baseline of its difference
    // marks once it is current again, holds them too. The current unit's baseline is the page's
    // model, which its own writes keep.
    void registersWritten(int address, std::uint16_t firstRegister,
                          std::span<const std::uint16_t> words);

    // The list kept per port: `port` is the name the port was opened with.
    void load(const QSettings& settings, const QString& port);
    void save(QSettings& settings, const QString& port) const;

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index,
                                int role = Qt::DisplayRole) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                      int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // The list itself changed (a unit added, removed or renamed): worth saving.
    void listChanged();
    // The current unit is now the one at `address` (seen by followCurrentUnit()).
    void currentChanged(int address);

private:
    struct Known;
    class UnitListener;

    // The engine's hook: the address the circle about to start polls. `previousCompleted`: the
    // circle before ran through all its steps (not cut short by a live command or a page switch).
    [[nodiscard]] std::optional<std::uint32_t> startCircle(bool previousCompleted);
    // Ends the circle that polled `address`, which answered or fell silent.
    void endCircle(int address, bool answered);
    void unitAnswered(int address, realtime::LiveGroup group);
    // Tells every values listener; the first error one throws is thrown again once all have
    // heard the news.
    template <typename Event> void tellValueListeners(const Event& event);
    void rememberReadAll();
    [[nodiscard]] Known* known(int address);
    [[nodiscard]] const Known* known(int address) const;
    [[nodiscard]] Known& knownOrNew(int address);
    void rowChanged(int address);
    [[nodiscard]] QDateTime now() const;

    link::CommEngine& m_engine;
    realtime::LivePolling& m_live;
    config::ParameterModel& m_parameters;
    Clock m_clock;
    std::vector<LineUnit> m_units;
    // What is known of every unit seen, listed or not (the current one may not be listed).
    std::vector<std::unique_ptr<Known>> m_known;
    std::vector<std::unique_ptr<UnitListener>> m_unitListeners;
    std::unique_ptr<UnitListener> m_pageListener;
    realtime::ListenerList<UnitValuesListener> m_valueListeners;
    int m_current = 0;
    // The current unit when the last circle started: a new one is polled first.
    int m_circleCurrent = 0;
    // The circle in progress: the address it polls, and whether a reply came.
    std::optional<int> m_circleAddress;
    bool m_circleAnswered = false;
};

} // namespace climate::session
