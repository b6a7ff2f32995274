#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QTableView;

namespace climate::session {
class LineUnits;
} // namespace climate::session

namespace climate::units {

// The "Units" window: the units that share the line, a row each with what is known of it (its
// link, temperatures, supply voltage, alarms), as the session's unit list holds them. A unit is
// added with its address and a name, removed when selected, renamed in place (F2, or a click on
// the selected name). Choosing a row (a double-click, Return, or "Make current") makes that unit
// the current one through `choose`, as its address typed into "Comm Address" and Set would; the
// current unit's row is selected whenever the current unit changes.
class UnitsWindow : public QWidget {
    Q_OBJECT

public:
    // Makes the unit at the address the current one.
    using Chooser = std::function<void(int address)>;

    UnitsWindow(session::LineUnits& units, Chooser choose, QWidget* parent = nullptr);

    [[nodiscard]] QTableView* table() const { return m_table; }
    // The line under the table: a hint, or why the last step did nothing.
    [[nodiscard]] QString statusText() const;

private:
    void buildWindow();
    void chooseRow(const QModelIndex& index);
    void addFromFields();
    void removeSelected();
    // Selects the current unit's row; clears the selection when it is not listed.
    void selectCurrentUnit();
    void fitColumns();
    void refreshButtons();
    [[nodiscard]] int selectedRow() const;

    session::LineUnits& m_units;
    Chooser m_choose;
    QTableView* m_table = nullptr;
    QLineEdit* m_address = nullptr;
    QLineEdit* m_name = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_remove = nullptr;
    QPushButton* m_makeCurrent = nullptr;
    QLabel* m_status = nullptr;
};

} // namespace climate::units
