#pragma once

#include <QWidget>

namespace velmora {

// A tab whose controls are built the first time it is shown, or when something asks for them: start-up
// builds and lays out only the tab on view. Its controller is made with the tab and keeps, in plain values,
// everything the controls show, so a tab never shown monitors and alarms all the same; once built, the
// controls show the controller's state.
class BuiltWhenShown : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    void ensureBuilt(); // the controls exist from now on
    bool isBuilt() const { return built; }

Q_SIGNALS:
    void contentBuilt();

protected:
    virtual void buildContent() = 0;
    void showEvent(QShowEvent* event) override;

private:
    bool built = false;
};

// Content just built on a sheet already on the screen: laid out and shown now, so that the empty sheet is
// never painted and pictures decode at their final size. Children made hidden on purpose stay hidden.
void showNewContent(QWidget* sheet);

} // namespace velmora
