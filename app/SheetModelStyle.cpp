#include "SheetModelStyle.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>

#include <array>

namespace climate::app {

namespace {

// The line edit a combo box or spin box types into. The sheet style draws and measures it as its
// container, which the sheet leaves to the base style.
bool isEmbeddedLineEdit(const QWidget* widget) {
    const QWidget* parent = widget->parentWidget();
    return parent != nullptr && (qobject_cast<const QComboBox*>(parent) != nullptr ||
                                 qobject_cast<const QAbstractSpinBox*>(parent) != nullptr);
}

} // namespace

SheetModelStyle::SheetModelStyle(QStyle* base) : QProxyStyle(base) {}

// The models go before the base style they draw with.
SheetModelStyle::~SheetModelStyle() = default;

void SheetModelStyle::setSheet(const QString& sheet) {
    m_models = std::make_unique<QWidget>();
    m_groupBox = new QGroupBox(m_models.get());
    m_lineEdit = new QLineEdit(m_models.get());
    m_tabWidget = new QTabWidget(m_models.get());
    const std::array<QWidget*, 3> models{m_groupBox, m_lineEdit, m_tabWidget};
    for (QWidget* model : models) {
        model->setObjectName(QStringLiteral("styleSheetModel"));
        // The sheet's style then draws with the base style directly, never back through this one.
        model->setStyle(baseStyle());
        model->setStyleSheet(sheet);
        model->ensurePolished();
    }

    // The colours the sheet's polish gave the model line edit, in every state.
    m_lineEditPalette.clear();
    const QPalette natural = QApplication::palette(m_lineEdit);
    const QPalette styled = m_lineEdit->palette();
    for (const auto group : {QPalette::Active, QPalette::Disabled, QPalette::Inactive}) {
        for (int index = 0; index < QPalette::NColorRoles; ++index) {
            const auto role = static_cast<QPalette::ColorRole>(index);
            if (role != QPalette::NoRole &&
                styled.brush(group, role) != natural.brush(group, role)) {
                m_lineEditPalette.push_back({group, role, styled.brush(group, role)});
            }
        }
    }
}

const QWidget* SheetModelStyle::modelFor(const QWidget* widget) const {
    if (widget == nullptr || m_models == nullptr || widget->parentWidget() == m_models.get()) {
        return nullptr;
    }
    if (qobject_cast<const QGroupBox*>(widget) != nullptr) {
        return m_groupBox;
    }
    if (qobject_cast<const QLineEdit*>(widget) != nullptr && !isEmbeddedLineEdit(widget)) {
        return m_lineEdit;
    }
    if (qobject_cast<const QTabWidget*>(widget) != nullptr) {
        return m_tabWidget;
    }
    return nullptr;
}

void SheetModelStyle::polish(QWidget* widget) {
    QProxyStyle::polish(widget);
    if (m_lineEditPalette.empty() || modelFor(widget) != m_lineEdit) {
        return;
    }
    QPalette palette = widget->palette();
    for (const PaletteEntry& entry : m_lineEditPalette) {
        palette.setBrush(entry.group, entry.role, entry.brush);
    }
    widget->setPalette(palette);
}

void SheetModelStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                    QPainter* painter, const QWidget* widget) const {
    if (const QWidget* model = modelFor(widget)) {
        model->style()->drawPrimitive(element, option, painter, model);
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void SheetModelStyle::drawControl(ControlElement element, const QStyleOption* option,
                                  QPainter* painter, const QWidget* widget) const {
    if (const QWidget* model = modelFor(widget)) {
        model->style()->drawControl(element, option, painter, model);
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void SheetModelStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                         QPainter* painter, const QWidget* widget) const {
    if (const QWidget* model = modelFor(widget)) {
        model->style()->drawComplexControl(control, option, painter, model);
        return;
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

QRect SheetModelStyle::subElementRect(SubElement element, const QStyleOption* option,
                                      const QWidget* widget) const {
    if (const QWidget* model = modelFor(widget)) {
        return model->style()->subElementRect(element, option, model);
    }
    return QProxyStyle::subElementRect(element, option, widget);
}

QRect SheetModelStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                      SubControl subControl, const QWidget* widget) const {
    if (const QWidget* model = modelFor(widget)) {
        return model->style()->subControlRect(control, option, subControl, model);
    }
    return QProxyStyle::subControlRect(control, option, subControl, widget);
}

QStyle::SubControl SheetModelStyle::hitTestComplexControl(ComplexControl control,
                                                          const QStyleOptionComplex* option,
                                                          const QPoint& position,
                                                          const QWidget* widget) const {
    if (const QWidget* model = modelFor(widget)) {
        return model->style()->hitTestComplexControl(control, option, position, model);
    }
    return QProxyStyle::hitTestComplexControl(control, option, position, widget);
}

QSize SheetModelStyle::sizeFromContents(ContentsType type, const QStyleOption* option,
                                        const QSize& size, const QWidget* widget) const {
    if (const QWidget* model = modelFor(widget)) {
        return model->style()->sizeFromContents(type, option, size, model);
    }
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

int SheetModelStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                                 const QWidget* widget) const {
    // A tab widget's tab bar lies on the pane as the tab widget's sheet says.
    if (metric == PM_TabBarBaseOverlap && qobject_cast<const QTabBar*>(widget) != nullptr &&
        modelFor(widget->parentWidget()) == m_tabWidget) {
        return m_tabWidget->style()->pixelMetric(metric, option, m_tabWidget);
    }
    if (const QWidget* model = modelFor(widget)) {
        return model->style()->pixelMetric(metric, option, model);
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}

int SheetModelStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                               QStyleHintReturn* returnData) const {
    if (const QWidget* model = modelFor(widget)) {
        return model->style()->styleHint(hint, option, model, returnData);
    }
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

} // namespace climate::app
