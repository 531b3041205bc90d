#include "ui/ButtonTabStyle.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionTab>
#include <QTabBar>

namespace velmora {

namespace {

// The button's measures, in pixels: its margin outside the frame (none below, where it meets the pages), its
// frame, its padding around the caption and the rounding of its corners.
constexpr int marginSide = 2, marginTop = 2, frameWidth = 1, paddingX = 10, paddingY = 4;
constexpr qreal cornerRadius = 3;

class ButtonTabStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        switch (metric) {
        case PM_TabBarTabHSpace:
            return 2 * (marginSide + frameWidth + paddingX);
        case PM_TabBarTabVSpace:
            return marginTop + 2 * (frameWidth + paddingY);
        case PM_TabBarTabOverlap:
        case PM_TabBarTabShiftHorizontal:
        case PM_TabBarTabShiftVertical:
            return 0; // side by side, the current one not raised
        default:
            return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        if (element != CE_TabBarTabShape)
            return QProxyStyle::drawControl(element, option, painter, widget);
        const bool current = option->state.testFlag(State_Selected);
        const QRectF button = QRectF(option->rect).adjusted(marginSide + 0.5, marginTop + 0.5, -marginSide - 0.5, -0.5);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(current ? QColor(0x4f, 0x6f, 0x9f) : QColor(0x8f, 0x8f, 0x8f), frameWidth));
        if (current) {
            painter->setBrush(QColor(0xc9, 0xd9, 0xef));
        } else {
            QLinearGradient shade(button.topLeft(), button.bottomLeft());
            shade.setColorAt(0, QColor(0xfd, 0xfd, 0xfd));
            shade.setColorAt(1, QColor(0xdc, 0xda, 0xd0));
            painter->setBrush(shade);
        }
        painter->drawRoundedRect(button, cornerRadius, cornerRadius);
        painter->restore();
    }
};

} // namespace

void lookLikeButtons(QTabBar* bar) {
    // A style of its own for this bar, over the same kind of style as the window's (the proxy owns its base).
    auto* style = new ButtonTabStyle(QStyleFactory::create(QApplication::style()->name()));
    style->setParent(bar);
    bar->setStyle(style);
}

} // namespace velmora
