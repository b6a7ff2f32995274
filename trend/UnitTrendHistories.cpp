#include "UnitTrendHistories.h"

#include <numeric>

namespace climate::trend {

using namespace climate::realtime;

UnitTrendHistories::UnitTrendHistories(QObject* parent) : QObject(parent) {}

UnitTrendHistories::~UnitTrendHistories() = default;

TrendHistory& UnitTrendHistories::historyOf(int address) {
    auto& history = m_histories[address];
    if (!history) {
        history = std::make_unique<TrendHistory>();
        emit historyAdded(address);
    }
    return *history;
}

const TrendHistory* UnitTrendHistories::find(int address) const {
    const auto found = m_histories.find(address);
    return found == m_histories.end() ? nullptr : found->second.get();
}

std::vector<int> UnitTrendHistories::addresses() const {
    std::vector<int> all;
    all.reserve(m_histories.size());
    for (const auto& [address, history] : m_histories) {
        all.push_back(address);
    }
    return all;
}

std::size_t UnitTrendHistories::memoryBytes() const {
    return std::accumulate(
        m_histories.begin(), m_histories.end(), sizeof(*this),
        [](std::size_t sum, const auto& entry) { return sum + entry.second->memoryBytes(); });
}

void UnitTrendHistories::unitGroupDecoded(int address, LiveGroup group, const LiveData& live,
                                          LiveClock::time_point arrived) {
    historyOf(address).groupDecoded(group, live, arrived);
}

void UnitTrendHistories::unitLinkLost(int address, const LiveData& live, LiveClock::time_point at,
                                      bool first) {
    // A unit without samples has no line to break.
    if (const auto found = m_histories.find(address); found != m_histories.end()) {
        found->second->linkLost(live, at, first);
    }
}

void UnitTrendHistories::pollingStopped(LiveClock::time_point at) {
    for (const auto& [address, history] : m_histories) {
        history->pollingStopped(at);
    }
}

} // namespace climate::trend
