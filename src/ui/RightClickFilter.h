#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace velmora {

// Installed on the application: right-button presses, releases, double clicks and context-menu requests
// aimed at a registered widget or anything inside it are dropped before they arrive, so those browser views
// never show their own menu. Everything else passes unchanged.
class RightClickFilter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void block(QWidget* widget);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isInsideBlocked(QObject* target) const;
    QList<QPointer<QWidget>> blocked;
};

} // namespace velmora
