#include "ui/Widgets.h"

#include "ui/Handlers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace velmora::widgets {

namespace {
QString name(const char* objectName) {
    return QString::fromLatin1(objectName);
}

class ClickFilter : public QObject {
public:
    ClickFilter(QWidget* widget, std::function<void()> handler) : QObject(widget), handler(std::move(handler)) {
        widget->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            auto* widget = static_cast<QWidget*>(watched);
            if (mouse->button() == Qt::LeftButton && widget->rect().contains(mouse->position().toPoint())) {
                runHandler(handler);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> handler;
};
} // namespace

void onClick(QWidget* widget, std::function<void()> handler) {
    new ClickFilter(widget, std::move(handler));
}

QWidget* page(const char* objectName) {
    auto* widget = new QWidget;
    widget->setObjectName(name(objectName));
    return widget;
}

QTabWidget* tabs(const char* objectName) {
    auto* widget = new QTabWidget;
    widget->setObjectName(name(objectName));
    return widget;
}

QGroupBox* group(const char* objectName, const QString& title) {
    auto* box = new QGroupBox(title);
    box->setObjectName(name(objectName));
    return box;
}

QPushButton* button(const char* objectName, const QString& caption) {
    auto* control = new QPushButton(caption);
    control->setObjectName(name(objectName));
    control->setAccessibleName(caption);
    return control;
}

QPushButton* hiddenButton(const char* objectName, const QString& caption, QWidget* parent) {
    QPushButton* control = button(objectName, caption);
    control->setParent(parent);
    control->hide();
    return control;
}

QCheckBox* checkBox(const char* objectName, const QString& caption, bool ticked) {
    auto* control = new QCheckBox(caption);
    control->setObjectName(name(objectName));
    control->setChecked(ticked);
    control->setAccessibleName(caption);
    return control;
}

QCheckBox* hiddenCheckBox(const char* objectName, QWidget* parent) {
    auto* control = new QCheckBox(parent);
    control->setObjectName(name(objectName));
    control->hide();
    return control;
}

QComboBox* dropDown(const char* objectName, const QStringList& items, const QString& selected) {
    auto* control = new QComboBox;
    control->setObjectName(name(objectName));
    control->setEditable(false);
    control->addItems(items);
    control->setCurrentIndex(static_cast<int>(items.indexOf(selected)));
    return control;
}

QLabel* label(const char* objectName, const QString& text) {
    auto* control = new QLabel(text);
    control->setObjectName(name(objectName));
    control->setAccessibleName(text.trimmed());
    return control;
}

void setTextColour(QWidget* control, const QColor& colour) {
    QPalette palette = control->palette();
    palette.setColor(QPalette::WindowText, colour);
    control->setPalette(palette);
}

QLabel* link(const char* objectName, const QString& text, const char* colour) {
    QLabel* control = label(objectName, text);
    setTextColour(control, QColor(QLatin1String(colour)));
    control->setCursor(Qt::PointingHandCursor);
    return control;
}

QLineEdit* hiddenEdit(const char* objectName, QWidget* parent, const QString& text) {
    auto* control = new QLineEdit(text, parent);
    control->setObjectName(name(objectName));
    control->hide();
    return control;
}

QListWidget* hiddenList(const char* objectName, QWidget* parent) {
    auto* control = new QListWidget(parent);
    control->setObjectName(name(objectName));
    control->hide();
    return control;
}

QPlainTextEdit* memo(const char* objectName, bool scrollBar) {
    auto* edit = new QPlainTextEdit;
    edit->setObjectName(name(objectName));
    edit->setReadOnly(true);
    edit->setFrameShape(QFrame::Box);
    edit->setFrameShadow(QFrame::Plain);
    edit->setVerticalScrollBarPolicy(scrollBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return edit;
}

QPlainTextEdit* hiddenMemo(const char* objectName, QWidget* parent) {
    QPlainTextEdit* edit = memo(objectName);
    edit->setParent(parent);
    edit->hide();
    return edit;
}

QBoxLayout* fill(QWidget* parent, QWidget* child, int margin) {
    auto* layout = new QVBoxLayout(parent);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->addWidget(child);
    return layout;
}

} // namespace velmora::widgets
