#include "ui/BuiltWhenShown.h"

#include <QLayout>

namespace velmora {

void BuiltWhenShown::ensureBuilt() {
    if (built)
        return;
    built = true;
    buildContent();
    if (isVisible())
        showNewContent(this);
    Q_EMIT contentBuilt();
}

void BuiltWhenShown::showEvent(QShowEvent* event) {
    ensureBuilt();
    QWidget::showEvent(event);
}

void showNewContent(QWidget* sheet) {
    if (sheet->layout())
        sheet->layout()->activate();
    // Added to a sheet already shown, the content would otherwise show only on a later turn of the event
    // loop, after the empty sheet was painted.
    for (QWidget* child : sheet->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!(child->isHidden() && child->testAttribute(Qt::WA_WState_ExplicitShowHide)))
            child->show();
}

} // namespace velmora
