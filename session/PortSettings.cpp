#include "PortSettings.h"

#include "link/Invariant.h"

namespace climate::session {

namespace {

bool holdsRow(int row) { return row >= 0 && row < PortSettings::RowCount; }

} // namespace

PortSettings::PortSettings(QObject* parent) : QAbstractListModel(parent) {}

QString PortSettings::text(Row row) const {
    link::checkInvariant(holdsRow(row), "a port setting outside the model");
    return m_texts.at(static_cast<std::size_t>(row));
}

void PortSettings::setText(Row row, const QString& text) {
    link::checkInvariant(holdsRow(row), "a port setting outside the model");
    QString& held = m_texts.at(static_cast<std::size_t>(row));
    if (held == text) {
        return;
    }
    held = text;
    const QModelIndex changed = index(row, 0);
    emit dataChanged(changed, changed, {Qt::DisplayRole, Qt::EditRole});
}

int PortSettings::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : RowCount;
}

QVariant PortSettings::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !holdsRow(index.row()) ||
        (role != Qt::DisplayRole && role != Qt::EditRole)) {
        return {};
    }
    return text(static_cast<Row>(index.row()));
}

bool PortSettings::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || !holdsRow(index.row()) || role != Qt::EditRole) {
        return false;
    }
    setText(static_cast<Row>(index.row()), value.toString());
    return true;
}

Qt::ItemFlags PortSettings::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

} // namespace climate::session
