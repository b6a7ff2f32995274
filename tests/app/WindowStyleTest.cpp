// The window's style sheet drawn through SheetModelStyle against the same sheet set on the whole
// application: a few fields and every page of the window, pixel for pixel.
#include "app/WindowStyle.h"
#include "app/SheetModelStyle.h"
#include "app/TForm1.h"
#include "support/RecordingPresenter.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QStyle>
#include <QStyleFactory>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <vector>

using namespace climate::app;

namespace {

constexpr int PageCount = 3;

// What the pages do not show at rest: text in a disabled line edit, and an editable box's text.
QImage renderFields() {
    QWidget page;
    page.resize(220, 130);
    auto* group = new QGroupBox(QStringLiteral("Fields"), &page);
    group->setGeometry(5, 5, 200, 120);
    auto* enabled = new QLineEdit(QStringLiteral("25"), group);
    enabled->setGeometry(10, 24, 80, 22);
    auto* disabled = new QLineEdit(QStringLiteral("V1.02"), group);
    disabled->setGeometry(10, 52, 80, 22);
    disabled->setEnabled(false);
    auto* editable = new QComboBox(group);
    editable->setEditable(true);
    editable->addItems({QStringLiteral("/dev/ttyUSB0"), QStringLiteral("rtu+tcp://host:4001")});
    editable->setGeometry(10, 80, 160, 22);
    editable->setEnabled(false);
    page.show();
    return page.grab().toImage();
}

std::vector<QImage> renderPages() {
    std::vector<QImage> pages{renderFields()};
    for (int page = 0; page < PageCount; ++page) {
        TForm1 form(QStringList{}, std::make_unique<RecordingPresenter>(), [](int) {});
        form.resize(TForm1::FixedWidth, TForm1::FixedHeight);
        form.findChild<QTabWidget*>(QStringLiteral("Data"))->setCurrentIndex(page);
        form.show();
        pages.push_back(form.grab().toImage());
    }
    return pages;
}

// Puts the application's style back as the other tests of the program expect it.
class RestoredStyle {
public:
    RestoredStyle() : m_name(QApplication::style()->name()) {}
    ~RestoredStyle() {
        qApp->setStyleSheet(QString());
        QApplication::setStyle(QStyleFactory::create(m_name));
    }
    RestoredStyle(const RestoredStyle&) = delete;
    RestoredStyle& operator=(const RestoredStyle&) = delete;

private:
    QString m_name;
};

TEST(WindowStyleTest, TheSheetThroughModelsDrawsAsTheSheetOnTheApplication) {
    RestoredStyle restored;
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    const std::vector<QImage> plain = renderPages();
    qApp->setStyleSheet(windowStyleSheet());
    const std::vector<QImage> sheetOnApplication = renderPages();
    qApp->setStyleSheet(QString());

    auto* style = new SheetModelStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setStyle(style);
    style->setSheet(windowStyleSheet());
    const std::vector<QImage> sheetThroughModels = renderPages();

    // The first picture is of a few fields, then one of each page.
    for (std::size_t picture = 0; picture < plain.size(); ++picture) {
        // The sheet shows in every picture (its group boxes, line edits or tab pane)...
        EXPECT_NE(plain[picture], sheetOnApplication[picture]) << "picture " << picture;
        // ... and the models draw it exactly as the application-wide sheet.
        EXPECT_EQ(sheetThroughModels[picture], sheetOnApplication[picture])
            << "picture " << picture;
    }
}

} // namespace
