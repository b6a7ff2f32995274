#include "UnitListStore.h"

#include "session/LineUnits.h"

#include <QSettings>

namespace climate::units {

UnitListStore::UnitListStore(session::LineUnits& units, QObject* parent)
    : QObject(parent), m_units(units) {
    connect(&m_units, &session::LineUnits::listChanged, this, &UnitListStore::save);
}

void UnitListStore::portOpened(const QString& port) {
    const std::vector<session::LineUnit> listedWithoutPort =
        m_port.isEmpty() ? m_units.units() : std::vector<session::LineUnit>{};
    m_port = port;
    m_loading = true; // what is being loaded is what the settings hold
    m_units.load(QSettings(), port);
    m_loading = false;
    if (m_units.units().empty() && !listedWithoutPort.empty()) {
        m_units.setUnits(listedWithoutPort); // saved for this port from now on
    }
}

void UnitListStore::save() const {
    if (m_loading || m_port.isEmpty()) {
        return;
    }
    QSettings settings;
    m_units.save(settings, m_port);
}

} // namespace climate::units
