#include "LineUnits.h"

#include "link/CommEngine.h"
#include "link/Invariant.h"
#include "realtime/LiveChannels.h"
#include "realtime/LivePolling.h"

#include <QSettings>
#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <set>

namespace climate::session {

using namespace climate::realtime;

namespace {

constexpr int FirstAddress = 1;
constexpr int LastAddress = 255;

bool validAddress(int address) {
    return address >= FirstAddress && address <= LastAddress;
}

// The settings group of a port's list: its name, percent-encoded so that a path or an address
// ("/dev/ttyUSB0", "rtu+tcp://10.0.0.5:4001") stays one key.
QString settingsGroup(const QString& port) {
    return QStringLiteral("LineUnits/") + QString::fromLatin1(QUrl::toPercentEncoding(port));
}

// The measured channel a column shows.
const LiveChannel* columnChannel(int column) {
    switch (column) {
    case LineUnits::Temperature1:
        return &liveChannel("Temperature1");
    case LineUnits::Temperature2:
        return &liveChannel("Temperature2");
    case LineUnits::Temperature3:
        return &liveChannel("Temperature3");
    case LineUnits::SupplyVoltage:
        return &liveChannel("SupplyVoltage");
    default:
        return nullptr;
    }
}

// The names of the alarms `live` reports, in the channel table's order.
QString activeAlarms(const LiveData& live) {
    QStringList names;
    for (const LiveChannel& channel : liveChannels()) {
        if (channel.group == LiveGroup::AlarmInputs && channel.value(live) != 0) {
            names << QString::fromUtf8(channel.name);
        }
    }
    return names.join(QStringLiteral(", "));
}

const QString TimeFormat = QStringLiteral("HH:mm:ss");

} // namespace

// What is known of one unit.
struct LineUnits::Known {
    explicit Known(int unitAddress, LiveDataModel::Clock clock)
        : address(unitAddress), live(std::move(clock)) {}

    int address;
    QString firmware;
    // Its values while it is not the current unit; the current unit's are the page's.
    LiveDataModel live;
    bool valuesArrived = false;
    // The groups its values came in: a column shows its value once its group has arrived.
    std::set<LiveGroup> groupsArrived;
    std::optional<bool> answering;
    std::optional<QDateTime> silentSince;
    std::optional<Registers> readAll;
    std::optional<QDateTime> readAllAt;
};

// Tells the list, and through it the values listeners, that a unit's values arrived, from the
// unit's own model or the page's. The page's model also tells of the link, which follows the
// current unit, and of polling that stops, which stops for all units.
class LineUnits::UnitListener final : public LiveDataListener {
public:
    UnitListener(LineUnits& units, std::function<int()> address)
        : m_units(units), m_address(std::move(address)) {}

    void groupDecoded(LiveGroup group, const LiveData& live,
                      LiveClock::time_point arrived) override {
        const int address = m_address();
        m_units.unitAnswered(address, group);
        m_units.tellValueListeners([&](UnitValuesListener& listener) {
            listener.unitGroupDecoded(address, group, live, arrived);
        });
    }
    void linkLost(const LiveData& live, LiveClock::time_point at, bool first) override {
        const int address = m_units.currentAddress();
        m_units.tellValueListeners(
            [&](UnitValuesListener& listener) { listener.unitLinkLost(address, live, at, first); });
    }
    void pollingStopped(LiveClock::time_point at) override {
        m_units.tellValueListeners(
            [&](UnitValuesListener& listener) { listener.pollingStopped(at); });
    }

private:
    LineUnits& m_units;
    std::function<int()> m_address;
};

LineUnits::LineUnits(link::CommEngine& engine, LivePolling& live,
                     config::ParameterModel& parameters, Clock clock)
    : m_engine(engine), m_live(live), m_parameters(parameters), m_clock(std::move(clock)),
      m_current(static_cast<int>(engine.state().DeviceAddress)), m_circleCurrent(m_current) {
    if (!m_clock) {
        m_clock = [] { return QDateTime::currentDateTime(); };
    }
    // The page's model holds the values of the unit its circle polls: always the current one,
    // which may change within a circle (its later steps then go to the new address, and replies
    // from the old one are refused), so the address is the one polled when the values arrive.
    m_pageListener = std::make_unique<UnitListener>(
        *this, [this] { return static_cast<int>(m_engine.pollAddress()); });
    m_live.model().subscribe(*m_pageListener);
    m_engine.setCircleStart(
        [this](bool previousCompleted) { return startCircle(previousCompleted); });
    connect(&m_parameters, &config::ParameterModel::lastReadAllChanged, this,
            &LineUnits::rememberReadAll);
    connect(&m_parameters, &config::ParameterModel::readAllArrived, this, [this] {
        knownOrNew(static_cast<int>(m_parameters.lastReadAllAddress())).readAllAt = now();
        rowChanged(static_cast<int>(m_parameters.lastReadAllAddress()));
    });
}

LineUnits::~LineUnits() {
    m_engine.setCircleStart({});
    m_live.decodeInto(nullptr);
    m_live.model().unsubscribe(*m_pageListener);
}

std::vector<LineUnit> LineUnits::units() const {
    return m_units;
}

int LineUnits::rowOf(int address) const {
    const auto found =
        std::find_if(m_units.begin(), m_units.end(),
                     [address](const LineUnit& unit) { return unit.address == address; });
    return found == m_units.end() ? -1 : static_cast<int>(found - m_units.begin());
}

bool LineUnits::add(int address, const QString& name) {
    if (!validAddress(address) || rowOf(address) >= 0) {
        return false;
    }
    const int row = static_cast<int>(m_units.size());
    beginInsertRows({}, row, row);
    m_units.push_back({address, name});
    (void)knownOrNew(address);
    endInsertRows();
    emit listChanged();
    return true;
}

bool LineUnits::remove(int address) {
    const int row = rowOf(address);
    if (row < 0) {
        return false;
    }
    beginRemoveRows({}, row, row);
    m_units.erase(m_units.begin() + row);
    endRemoveRows();
    emit listChanged();
    return true;
}

void LineUnits::setUnits(const std::vector<LineUnit>& units) {
    std::vector<LineUnit> kept;
    for (const LineUnit& unit : units) {
        const bool listed = std::any_of(kept.begin(), kept.end(), [&](const LineUnit& other) {
            return other.address == unit.address;
        });
        if (validAddress(unit.address) && !listed) {
            kept.push_back(unit);
        }
    }
    if (kept == m_units) {
        return;
    }
    beginResetModel();
    m_units = std::move(kept);
    for (const LineUnit& unit : m_units) {
        (void)knownOrNew(unit.address);
    }
    endResetModel();
    emit listChanged();
}

void LineUnits::found(int address, const QString& firmware) {
    if (!validAddress(address)) {
        return;
    }
    knownOrNew(address).firmware = firmware;
    if (!add(address)) {
        rowChanged(address);
    }
}

int LineUnits::currentAddress() const {
    return static_cast<int>(m_engine.state().DeviceAddress);
}

const LiveData* LineUnits::liveOf(int address) const {
    if (address == m_current) {
        return &m_live.model().record();
    }
    const Known* unit = known(address);
    return unit != nullptr && rowOf(address) >= 0 ? &unit->live.record() : nullptr;
}

LiveDataModel* LineUnits::unitModel(int address) {
    Known* unit = known(address);
    return unit != nullptr && rowOf(address) >= 0 ? &unit->live : nullptr;
}

std::optional<bool> LineUnits::answering(int address) const {
    const Known* unit = known(address);
    return unit != nullptr ? unit->answering : std::nullopt;
}

std::optional<QDateTime> LineUnits::silentSince(int address) const {
    const Known* unit = known(address);
    return unit != nullptr ? unit->silentSince : std::nullopt;
}

void LineUnits::subscribeValues(UnitValuesListener& listener) {
    m_valueListeners.add(listener);
}

void LineUnits::unsubscribeValues(UnitValuesListener& listener) {
    m_valueListeners.remove(listener);
}

template <typename Event> void LineUnits::tellValueListeners(const Event& event) {
    m_valueListeners.tell(event);
}

void LineUnits::followCurrentUnit() {
    const int current = currentAddress();
    if (current == m_current) {
        return;
    }
    const int previous = std::exchange(m_current, current);
    if (!pollsSeveral()) {
        // One unit: the page and the marks go on as they do for any new address.
        emit currentChanged(current);
        return;
    }
    // The values move with the unit: the one that was current keeps its own, the new one's show
    // on the page until its next circle.
    Known& left = knownOrNew(previous);
    left.live.record() = m_live.model().record();
    Known& joined = knownOrNew(current);
    if (joined.valuesArrived) {
        m_live.model().record() = joined.live.record();
    }
    // The difference marks compare with what this unit held at its own last Read All.
    if (joined.readAll) {
        m_parameters.adoptReadAll(*joined.readAll, static_cast<std::uint32_t>(current));
    } else {
        m_parameters.forgetReadAll();
    }
    rowChanged(previous);
    rowChanged(current);
    emit currentChanged(current);
}

void LineUnits::registersWritten(int address, std::uint16_t firstRegister,
                                 std::span<const std::uint16_t> words) {
    Known* unit = known(address);
    if (unit == nullptr || !unit->readAll || firstRegister + words.size() > unit->readAll->size()) {
        return; // no Read All of it to keep up to date
    }
    std::ranges::copy(words, unit->readAll->begin() + firstRegister);
}

std::optional<std::uint32_t> LineUnits::startCircle(bool previousCompleted) {
    // A circle cut short tells nothing of a unit that had no time to answer.
    if (m_circleAddress && (previousCompleted || m_circleAnswered)) {
        endCircle(*m_circleAddress, m_circleAnswered);
    }
    followCurrentUnit();
    m_circleAnswered = false;

    int next = m_current;
    const bool currentChanged = std::exchange(m_circleCurrent, m_current) != m_current;
    if (pollsSeveral() && !currentChanged) {
        // The order of the turns: the current unit first when it is not listed, then the list.
        std::vector<int> turns;
        if (rowOf(m_current) < 0) {
            turns.push_back(m_current);
        }
        for (const LineUnit& unit : m_units) {
            turns.push_back(unit.address);
        }
        const auto last =
            m_circleAddress ? std::find(turns.begin(), turns.end(), *m_circleAddress) : turns.end();
        next = last == turns.end() || last + 1 == turns.end() ? turns.front() : *(last + 1);
    }
    m_circleAddress = next;
    if (next == m_current) {
        m_live.decodeInto(nullptr);
        return std::nullopt;
    }
    m_live.decodeInto(&knownOrNew(next).live);
    return static_cast<std::uint32_t>(next);
}

void LineUnits::endCircle(int address, bool answered) {
    Known& unit = knownOrNew(address);
    const std::optional<bool> before = unit.answering;
    unit.answering = answered;
    if (answered) {
        unit.silentSince.reset();
    } else if (!unit.silentSince) {
        unit.silentSince = now();
    }
    if (before != unit.answering || !answered) {
        rowChanged(address);
    }
}

void LineUnits::unitAnswered(int address, LiveGroup group) {
    if (m_circleAddress && *m_circleAddress == address) {
        m_circleAnswered = true;
    }
    Known& unit = knownOrNew(address);
    unit.valuesArrived = true;
    unit.groupsArrived.insert(group);
    if (unit.answering != true) {
        unit.answering = true;
        unit.silentSince.reset();
    }
    rowChanged(address);
}

void LineUnits::rememberReadAll() {
    const std::optional<Registers>& registers = m_parameters.lastReadAll();
    if (!registers) {
        return; // forgotten for the page (another unit, the port closed): the unit keeps its own
    }
    const int address = static_cast<int>(m_parameters.lastReadAllAddress());
    knownOrNew(address).readAll = *registers;
}

LineUnits::Known* LineUnits::known(int address) {
    const auto found = std::find_if(m_known.begin(), m_known.end(), [address](const auto& unit) {
        return unit->address == address;
    });
    return found == m_known.end() ? nullptr : found->get();
}

const LineUnits::Known* LineUnits::known(int address) const {
    return const_cast<LineUnits*>(this)->known(address);
}

LineUnits::Known& LineUnits::knownOrNew(int address) {
    if (Known* unit = known(address)) {
        return *unit;
    }
    link::checkInvariant(address >= 0 && address <= LastAddress, "a unit beyond address 255");
    auto unit = std::make_unique<Known>(address, [this] {
        return LiveClock::time_point(std::chrono::milliseconds(now().toMSecsSinceEpoch()));
    });
    Known& made = *unit;
    m_known.push_back(std::move(unit));
    // The unit's own model hears its values while it is not the current unit.
    auto listener = std::make_unique<UnitListener>(*this, [address] { return address; });
    made.live.subscribe(*listener);
    m_unitListeners.push_back(std::move(listener));
    return made;
}

void LineUnits::rowChanged(int address) {
    const int row = rowOf(address);
    if (row >= 0) {
        emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
    }
}

QDateTime LineUnits::now() const {
    return m_clock();
}

void LineUnits::load(const QSettings& settings, const QString& port) {
    std::vector<LineUnit> units;
    const QString group = settingsGroup(port);
    const QStringList entries = settings.value(group + QStringLiteral("/units")).toStringList();
    for (const QString& entry : entries) {
        // "address name": the name may hold spaces.
        const qsizetype space = entry.indexOf(QLatin1Char(' '));
        bool number = false;
        const int address = entry.left(space < 0 ? entry.size() : space).toInt(&number);
        if (number) {
            units.push_back({address, space < 0 ? QString() : entry.mid(space + 1)});
        }
    }
    setUnits(units);
}

void LineUnits::save(QSettings& settings, const QString& port) const {
    QStringList entries;
    for (const LineUnit& unit : m_units) {
        entries << (unit.name.isEmpty()
                        ? QString::number(unit.address)
                        : QString::number(unit.address) + QLatin1Char(' ') + unit.name);
    }
    const QString key = settingsGroup(port) + QStringLiteral("/units");
    if (entries.isEmpty()) {
        settings.remove(key);
    } else {
        settings.setValue(key, entries);
    }
}

int LineUnits::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_units.size());
}

int LineUnits::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant LineUnits::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= ColumnCount) {
        return {};
    }
    const LineUnit& unit = m_units.at(static_cast<std::size_t>(index.row()));
    const Known* facts = known(unit.address);
    if (role == Qt::TextAlignmentRole) {
        const bool number = index.column() == Address || columnChannel(index.column()) != nullptr;
        return QVariant::fromValue(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::AccessibleTextRole) {
        return {};
    }
    switch (index.column()) {
    case Address:
        return role == Qt::EditRole ? QVariant(unit.address)
                                    : QVariant(QString::number(unit.address));
    case Name:
        return unit.name;
    case Firmware:
        return facts != nullptr ? facts->firmware : QString();
    case Link:
        if (facts == nullptr || !facts->answering) {
            return QString();
        }
        if (*facts->answering) {
            return QStringLiteral("answering");
        }
        return QStringLiteral("silent since %1")
            .arg(facts->silentSince ? facts->silentSince->toString(TimeFormat) : QString());
    case Alarms: {
        const LiveData* live = liveOf(unit.address);
        const bool arrived =
            facts != nullptr && facts->groupsArrived.contains(LiveGroup::AlarmInputs);
        return arrived && live != nullptr ? activeAlarms(*live) : QString();
    }
    case LastReadAll:
        return facts != nullptr && facts->readAllAt ? facts->readAllAt->toString(TimeFormat)
                                                    : QString();
    default:
        break;
    }
    const LiveChannel* channel = columnChannel(index.column());
    const LiveData* live = liveOf(unit.address);
    if (channel == nullptr || facts == nullptr || !facts->groupsArrived.contains(channel->group) ||
        live == nullptr) {
        return QString();
    }
    return QString::number(channel->value(*live), 'f', channel->decimals);
}

QVariant LineUnits::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= ColumnCount) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    if (const LiveChannel* channel = columnChannel(section)) {
        return QString::fromStdString(channelTitle(*channel));
    }
    switch (section) {
    case Address:
        return QStringLiteral("Address");
    case Name:
        return QStringLiteral("Name");
    case Firmware:
        return QStringLiteral("Firmware");
    case Link:
        return QStringLiteral("Link");
    case Alarms:
        return QStringLiteral("Alarms");
    case LastReadAll:
        return QStringLiteral("Last Read All");
    default:
        return {};
    }
}

bool LineUnits::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.column() != Name || role != Qt::EditRole ||
        index.row() >= rowCount()) {
        return false;
    }
    LineUnit& unit = m_units.at(static_cast<std::size_t>(index.row()));
    const QString name = value.toString().trimmed();
    if (unit.name == name) {
        return true;
    }
    unit.name = name;
    emit dataChanged(index, index);
    emit listChanged();
    return true;
}

Qt::ItemFlags LineUnits::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == Name) {
        flags |= Qt::ItemIsEditable;
    }
    return flags;
}

} // namespace climate::session
