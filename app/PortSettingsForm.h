#pragma once

#include <QObject>

class QComboBox;
class QDataWidgetMapper;

namespace climate::session {
class PortSettings;
} // namespace climate::session

namespace climate::app {

class PortComboBox;

// The Serial Port group's boxes as views of the port settings, kept in step both ways by a
// QDataWidgetMapper. The port box puts into the model the port that Open opens (the chosen entry,
// or the name typed; see PortComboBox::portToOpen), the other boxes their text. Every edit
// reaches the model at once, so a click on Open reads what the boxes show.
class PortSettingsForm : public QObject {
    Q_OBJECT

public:
    struct Boxes {
        PortComboBox* rdCOM = nullptr;
        QComboBox* baudrate = nullptr;
        QComboBox* databits = nullptr;
        QComboBox* parity = nullptr;
        QComboBox* stopbits = nullptr;
    };

    // The texts the boxes hold now become the model's first texts; from then on the model leads.
    PortSettingsForm(session::PortSettings& settings, const Boxes& boxes,
                     QObject* parent = nullptr);

private:
    void map(QComboBox* box, int row);

    QDataWidgetMapper* m_mapper = nullptr; // a child of this object
};

} // namespace climate::app
