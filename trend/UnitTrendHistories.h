#pragma once

#include "TrendHistory.h"

#include "session/UnitValuesListener.h"

#include <QObject>

#include <cstddef>
#include <map>
#include <memory>
#include <vector>

namespace climate::trend {

// The trend history of each unit on the line. As a listener of the line's units
// (session::LineUnits::subscribeValues) it keeps each value in the history of the unit the value
// came from, whichever unit is current; a link lost is the current unit's gap, polling that stops
// a gap in every history.
class UnitTrendHistories : public QObject, public session::UnitValuesListener {
    Q_OBJECT

public:
    explicit UnitTrendHistories(QObject* parent = nullptr);
    ~UnitTrendHistories() override;

    // The history of the unit at `address`, made empty when it has none yet.
    [[nodiscard]] TrendHistory& historyOf(int address);
    // The same, or nullptr when it has none.
    [[nodiscard]] const TrendHistory* find(int address) const;
    // The addresses with a history, ascending.
    [[nodiscard]] std::vector<int> addresses() const;
    // The bytes all histories take.
    [[nodiscard]] std::size_t memoryBytes() const;

    void unitGroupDecoded(int address, realtime::LiveGroup group, const realtime::LiveData& live,
                          realtime::LiveClock::time_point arrived) override;
    void unitLinkLost(int address, const realtime::LiveData& live,
                      realtime::LiveClock::time_point at, bool first) override;
    void pollingStopped(realtime::LiveClock::time_point at) override;

signals:
    // The unit at `address` has a history now.
    void historyAdded(int address);

private:
    std::map<int, std::unique_ptr<TrendHistory>> m_histories;
};

} // namespace climate::trend
