#pragma once

#include <QObject>
#include <QString>

namespace climate::session {
class LineUnits;
} // namespace climate::session

namespace climate::units {

// Keeps the unit list in the application's settings (QSettings()), one list for each port: the
// list belongs to the port last opened. Opening a port brings back that port's list; every change
// of the list is saved for it, also after the port has closed again (the window still shows that
// line's units). Units listed before any port was opened stay when the first port opened has no
// list of its own, and are kept for it from then on.
class UnitListStore : public QObject {
    Q_OBJECT

public:
    explicit UnitListStore(session::LineUnits& units, QObject* parent = nullptr);

    // `port` opened (the name it was opened with, as the port settings give it).
    void portOpened(const QString& port);
    // The port the list belongs to; empty before the first open.
    [[nodiscard]] QString port() const { return m_port; }

private:
    void save() const;

    session::LineUnits& m_units;
    QString m_port;
    bool m_loading = false;
};

} // namespace climate::units
