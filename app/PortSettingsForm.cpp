#include "PortSettingsForm.h"

#include "PortComboBox.h"

#include "link/Invariant.h"
#include "session/PortSettings.h"

#include <QDataWidgetMapper>
#include <QStyledItemDelegate>

namespace climate::app {

using session::PortSettings;

namespace {

// Moves a setting between the model and its box. The port box holds what a person typed or
// chose and the model the port that opens, so the box is written only when the model names
// another port than the box would open.
class BoxDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* box = qobject_cast<QComboBox*>(editor);
        if (box == nullptr) {
            return;
        }
        const QString text = index.data(Qt::EditRole).toString();
        if (shownSetting(box) == text) {
            return;
        }
        const int item = box->findText(text, Qt::MatchExactly);
        box->setCurrentIndex(item);
        if (item < 0) {
            box->setEditText(text);
        }
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            model->setData(index, shownSetting(box), Qt::EditRole);
        }
    }

    [[nodiscard]] static QString shownSetting(const QComboBox* box) {
        if (const auto* port = qobject_cast<const PortComboBox*>(box)) {
            return port->portToOpen();
        }
        return box->currentText();
    }

protected:
    // The boxes commit on every change (see PortSettingsForm::map) and keep their own keys.
    bool eventFilter(QObject* /*watched*/, QEvent* /*event*/) override { return false; }
};

} // namespace

PortSettingsForm::PortSettingsForm(PortSettings& settings, const Boxes& boxes, QObject* parent)
    : QObject(parent) {
    m_mapper = new QDataWidgetMapper(this);
    m_mapper->setOrientation(Qt::Vertical);
    m_mapper->setItemDelegate(new BoxDelegate(this));
    m_mapper->setModel(&settings);
    map(boxes.rdCOM, PortSettings::Port);
    map(boxes.baudrate, PortSettings::BaudRate);
    map(boxes.databits, PortSettings::DataBits);
    map(boxes.parity, PortSettings::Parity);
    map(boxes.stopbits, PortSettings::StopBits);
    m_mapper->setCurrentIndex(0);
}

void PortSettingsForm::map(QComboBox* box, int row) {
    link::checkInvariant(box != nullptr, "the Serial Port group lacks a box");
    QAbstractItemDelegate* delegate = m_mapper->itemDelegate();
    QAbstractItemModel* model = m_mapper->model();
    delegate->setModelData(box, model, model->index(row, 0));
    m_mapper->addMapping(box, row);
    // An editable box's text changes with each key and with each item chosen.
    connect(box, &QComboBox::currentTextChanged, this,
            [delegate, box] { emit delegate->commitData(box); });
}

} // namespace climate::app
