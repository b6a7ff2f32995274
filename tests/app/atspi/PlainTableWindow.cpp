// A window with a plain Qt table view over a standard item model, a whole row selected, and no
// interfaces of ours installed: what a screen reader gets from Qt itself, to compare the Units
// window's table with.
#include <QApplication>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("plain-table-window"));
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* model = new QStandardItemModel(3, 3, &window);
    model->setHorizontalHeaderLabels(
        {QStringLiteral("Address"), QStringLiteral("Name"), QStringLiteral("Temperature 1 (°C)")});
    for (int row = 0; row < 3; ++row) {
        model->setItem(row, 0, new QStandardItem(QString::number(row + 1)));
        model->setItem(row, 1, new QStandardItem(QStringLiteral("Cabinet %1").arg(row + 1)));
        model->setItem(row, 2, new QStandardItem(QString::number(30.1 + 11.1 * row, 'f', 1)));
    }
    auto* table = new QTableView;
    table->setObjectName(QStringLiteral("plain"));
    table->setModel(model);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->verticalHeader()->hide();
    table->selectRow(1);
    layout->addWidget(table);
    window.show();
    return QApplication::exec();
}
