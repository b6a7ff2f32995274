#include "UnitsWindow.h"

#include "session/LineUnits.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace climate::units {

using session::LineUnits;

namespace {

const QString Hint = QStringLiteral(
    "Double-click a unit, or press Return on it, to make it the current unit. With two or more "
    "listed, polling visits each in turn.");

} // namespace

UnitsWindow::UnitsWindow(LineUnits& units, Chooser choose, QWidget* parent)
    : QWidget(parent, Qt::Window), m_units(units), m_choose(std::move(choose)) {
    setObjectName(QStringLiteral("UnitsWindow"));
    setWindowTitle(QStringLiteral("Units"));
    setAccessibleName(QStringLiteral("Units"));
    buildWindow();

    connect(&m_units, &LineUnits::currentChanged, this, [this](int address) {
        selectCurrentUnit();
        m_status->setText(QStringLiteral("Unit %1 is the current unit.").arg(address));
    });
    connect(&m_units, &LineUnits::modelReset, this, &UnitsWindow::selectCurrentUnit);
    connect(&m_units, &LineUnits::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) {
                const int current = m_units.rowOf(m_units.currentAddress());
                if (current >= first && current <= last) {
                    selectCurrentUnit();
                }
            });
    connect(&m_units, &LineUnits::rowsRemoved, this, &UnitsWindow::refreshButtons);
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &UnitsWindow::refreshButtons);
    // A double-click, or Return on the selected row (the view's activation).
    connect(m_table, &QTableView::activated, this, &UnitsWindow::chooseRow);
    selectCurrentUnit();
    refreshButtons();
}

QString UnitsWindow::statusText() const {
    return m_status->text();
}

void UnitsWindow::buildWindow() {
    auto* layout = new QVBoxLayout(this);

    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("UnitsTable"));
    m_table->setAccessibleName(QStringLiteral("Units on the line"));
    m_table->setModel(&m_units);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    // A double-click chooses the unit; the name is edited with F2 or a click on the selected row.
    m_table->setEditTriggers(QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::SelectedClicked);
    // Tab goes on to the fields below; the arrows move between the units.
    m_table->setTabKeyNavigation(false);
    m_table->setAlternatingRowColors(true);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->hide();
    fitColumns();
    layout->addWidget(m_table, 1);

    m_status = new QLabel(Hint, this);
    m_status->setObjectName(QStringLiteral("UnitsStatus"));
    m_status->setWordWrap(true);
    layout->addWidget(m_status);

    auto* fields = new QHBoxLayout;
    auto* addressLabel = new QLabel(QStringLiteral("&Address:"), this);
    m_address = new QLineEdit(this);
    m_address->setObjectName(QStringLiteral("UnitAddress"));
    m_address->setAccessibleName(QStringLiteral("Address"));
    m_address->setValidator(new QIntValidator(1, 255, m_address));
    m_address->setFixedWidth(48);
    addressLabel->setBuddy(m_address);
    auto* nameLabel = new QLabel(QStringLiteral("&Name:"), this);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("UnitName"));
    m_name->setAccessibleName(QStringLiteral("Name"));
    m_name->setPlaceholderText(QStringLiteral("e.g. Cabinet 3"));
    m_name->setMinimumWidth(160);
    nameLabel->setBuddy(m_name);
    m_add = new QPushButton(QStringLiteral("Add"), this);
    m_add->setObjectName(QStringLiteral("UnitAdd"));
    m_remove = new QPushButton(QStringLiteral("Remove"), this);
    m_remove->setObjectName(QStringLiteral("UnitRemove"));
    m_remove->setToolTip(QStringLiteral("Removes the selected unit from the list"));
    m_makeCurrent = new QPushButton(QStringLiteral("Make current"), this);
    m_makeCurrent->setObjectName(QStringLiteral("UnitMakeCurrent"));
    m_makeCurrent->setToolTip(
        QStringLiteral("Makes the selected unit the current one, as its address in "
                       "\"Comm Address\" and Set would"));
    fields->addWidget(addressLabel);
    fields->addWidget(m_address);
    fields->addWidget(nameLabel);
    fields->addWidget(m_name, 1);
    fields->addWidget(m_add);
    fields->addSpacing(24);
    fields->addWidget(m_remove);
    fields->addWidget(m_makeCurrent);
    layout->addLayout(fields);

    connect(m_add, &QPushButton::clicked, this, &UnitsWindow::addFromFields);
    connect(m_address, &QLineEdit::returnPressed, this, &UnitsWindow::addFromFields);
    connect(m_name, &QLineEdit::returnPressed, this, &UnitsWindow::addFromFields);
    connect(m_remove, &QPushButton::clicked, this, &UnitsWindow::removeSelected);
    connect(m_makeCurrent, &QPushButton::clicked, this,
            [this] { chooseRow(m_units.index(selectedRow(), LineUnits::Address)); });

    setTabOrder(m_table, m_address);
    setTabOrder(m_address, m_name);
    setTabOrder(m_name, m_add);
    setTabOrder(m_add, m_remove);
    setTabOrder(m_remove, m_makeCurrent);

    // Wide enough for every column without a scroll bar, the alarms with room for a few names.
    QHeaderView* header = m_table->horizontalHeader();
    int columns = 0;
    for (int column = 0; column < LineUnits::ColumnCount; ++column) {
        if (column == LineUnits::Alarms) {
            columns += 160;
        } else if (header->sectionResizeMode(column) == QHeaderView::Interactive) {
            columns += header->sectionSize(column);
        } else {
            const QAbstractItemView* view = m_table; // where the hint is public
            columns += std::max(header->sectionSizeHint(column), view->sizeHintForColumn(column));
        }
    }
    const QMargins margins = layout->contentsMargins();
    resize(columns + 2 * m_table->frameWidth() +
               m_table->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_table) +
               margins.left() + margins.right(),
           280);
}

// Columns as wide as their headers and values; the link wide enough for "silent since" and a
// time from the start, so it does not widen when a unit falls silent; the alarms take the rest.
void UnitsWindow::fitColumns() {
    QHeaderView* header = m_table->horizontalHeader();
    // A little air on both sides of a header fitted to its text.
    header->setStyleSheet(QStringLiteral("QHeaderView::section { padding: 0 6px; }"));
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(LineUnits::Name, QHeaderView::Interactive);
    header->resizeSection(LineUnits::Name, 150);
    header->setSectionResizeMode(LineUnits::Link, QHeaderView::Interactive);
    const int padding =
        2 * m_table->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, m_table);
    header->resizeSection(LineUnits::Link, m_table->fontMetrics().horizontalAdvance(
                                               QStringLiteral("silent since 00:00:00")) +
                                               2 * padding);
    header->setSectionResizeMode(LineUnits::Alarms, QHeaderView::Stretch);
    header->setMinimumSectionSize(40);
}

void UnitsWindow::chooseRow(const QModelIndex& index) {
    if (!index.isValid() || index.row() >= m_units.rowCount()) {
        return;
    }
    const int address = m_units.index(index.row(), LineUnits::Address).data(Qt::EditRole).toInt();
    m_choose(address);
}

void UnitsWindow::addFromFields() {
    bool number = false;
    const int address = m_address->text().toInt(&number);
    if (!number || address < 1 || address > 255) {
        m_status->setText(QStringLiteral("Type an address from 1 to 255."));
        m_address->setFocus();
        return;
    }
    if (m_units.rowOf(address) >= 0) {
        m_status->setText(QStringLiteral("Unit %1 is listed already.").arg(address));
        m_address->setFocus();
        return;
    }
    m_units.add(address, m_name->text().trimmed());
    m_status->setText(QStringLiteral("Unit %1 added.").arg(address));
    m_address->clear();
    m_name->clear();
    m_address->setFocus();
}

void UnitsWindow::removeSelected() {
    const int row = selectedRow();
    if (row < 0) {
        return;
    }
    const int address = m_units.index(row, LineUnits::Address).data(Qt::EditRole).toInt();
    m_units.remove(address);
    m_status->setText(QStringLiteral("Unit %1 removed from the list.").arg(address));
}

void UnitsWindow::selectCurrentUnit() {
    const int row = m_units.rowOf(m_units.currentAddress());
    if (row < 0) {
        m_table->clearSelection();
        return;
    }
    const QModelIndex cell = m_units.index(row, LineUnits::Address);
    m_table->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect |
                                                         QItemSelectionModel::Rows);
    m_table->scrollTo(cell);
}

void UnitsWindow::refreshButtons() {
    const bool selected = selectedRow() >= 0;
    m_remove->setEnabled(selected);
    m_makeCurrent->setEnabled(selected);
}

int UnitsWindow::selectedRow() const {
    const QModelIndexList rows = m_table->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.front().row();
}

} // namespace climate::units
