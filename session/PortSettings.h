#pragma once

#include <QAbstractListModel>
#include <QString>

#include <array>

namespace climate::session {

// The serial line's settings as the Serial Port group holds them: the port that Open opens and
// the texts of the baud rate, data bits, parity and stop bits boxes, as typed or chosen. A list
// model of one column with a row per setting, so that the group's boxes map onto it as a form;
// Open reads it.
class PortSettings : public QAbstractListModel {
    Q_OBJECT

public:
    enum Row : int { Port, BaudRate, DataBits, Parity, StopBits };
    static constexpr int RowCount = 5;

    explicit PortSettings(QObject* parent = nullptr);

    [[nodiscard]] QString text(Row row) const;
    // Stores `text` in `row`; a change is announced (dataChanged), an equal text is not.
    void setText(Row row, const QString& text);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    std::array<QString, RowCount> m_texts;
};

} // namespace climate::session
