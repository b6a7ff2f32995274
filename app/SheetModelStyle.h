#pragma once

#include <QPalette>
#include <QProxyStyle>

#include <memory>
#include <vector>

class QGroupBox;
class QLineEdit;
class QTabWidget;

namespace climate::app {

// A style that gives group boxes, line edits and tab panes the look of a style sheet, while every
// other widget is drawn by the base style alone.
//
// Set on the application, a style sheet puts its own style in front of every widget, and that
// style keeps the matching rules and the rendering rules of each widget it has seen: several
// hundred widgets' worth for the window, although the sheet speaks of three classes only. Here the
// sheet is set on one hidden model widget of each of those classes; a real group box, line edit or
// tab widget is drawn, measured and hit-tested by its model's style sheet style, with its own
// option (rectangle, state, text), so it looks exactly as the application-wide sheet drew it. What
// the sheet's polish changes in a line edit's palette (its background and its disabled text) is
// copied from the model's palette. A group box's palette is left as it is: the sheet's background
// is drawn by the model, and the palette it also gave the box showed only in a box that is a
// window of its own, which the tool's boxes never are.
//
// The sheet may select by class and pseudo-state (:disabled, ::title, ::pane); it must not select
// by object name or property, which the models do not share with the widgets they stand for.
class SheetModelStyle : public QProxyStyle {
public:
    // Draws with `base`, which the style owns.
    explicit SheetModelStyle(QStyle* base);
    ~SheetModelStyle() override;
    SheetModelStyle(const SheetModelStyle&) = delete;
    SheetModelStyle& operator=(const SheetModelStyle&) = delete;

    // Draws group boxes, line edits and tab panes as `sheet` says. Call it once the application's
    // font and palette are set: the models take theirs then.
    void setSheet(const QString& sheet);

    void polish(QWidget* widget) override;
    using QProxyStyle::polish;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override;
    [[nodiscard]] QRect subElementRect(SubElement element, const QStyleOption* option,
                                       const QWidget* widget) const override;
    [[nodiscard]] QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                       SubControl subControl, const QWidget* widget) const override;
    [[nodiscard]] SubControl hitTestComplexControl(ComplexControl control,
                                                   const QStyleOptionComplex* option,
                                                   const QPoint& position,
                                                   const QWidget* widget) const override;
    [[nodiscard]] QSize sizeFromContents(ContentsType type, const QStyleOption* option,
                                         const QSize& size, const QWidget* widget) const override;
    [[nodiscard]] int pixelMetric(PixelMetric metric, const QStyleOption* option,
                                  const QWidget* widget) const override;
    [[nodiscard]] int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                                QStyleHintReturn* returnData) const override;

private:
    struct PaletteEntry {
        QPalette::ColorGroup group;
        QPalette::ColorRole role;
        QBrush brush;
    };

    // The model that stands for `widget`, or null when the sheet has nothing to say about it.
    [[nodiscard]] const QWidget* modelFor(const QWidget* widget) const;

    // The models' hidden parent: a model is no window, as the widgets it stands for are not.
    std::unique_ptr<QWidget> m_models;
    QGroupBox* m_groupBox = nullptr;
    QLineEdit* m_lineEdit = nullptr;
    QTabWidget* m_tabWidget = nullptr;
    std::vector<PaletteEntry> m_lineEditPalette;
};

} // namespace climate::app
