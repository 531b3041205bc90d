#pragma once

#include <QStringList>
#include <functional>

class QBoxLayout;
class QCheckBox;
class QColor;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace velmora {

// Small factories for the main window's controls: each sets the object name, the caption and the look the
// window uses for that kind, so the page builders read as the list of their controls.
namespace widgets {

QWidget* page(const char* objectName);
QTabWidget* tabs(const char* objectName);
QGroupBox* group(const char* objectName, const QString& title = {});
QPushButton* button(const char* objectName, const QString& caption);
QPushButton* hiddenButton(const char* objectName, const QString& caption, QWidget* parent);
QCheckBox* checkBox(const char* objectName, const QString& caption, bool ticked);
QCheckBox* hiddenCheckBox(const char* objectName, QWidget* parent);
// A drop-down list that takes no free text.
QComboBox* dropDown(const char* objectName, const QStringList& items, const QString& selected);
QLabel* label(const char* objectName, const QString& text);
// The control's text in that colour, by palette: a style sheet would send the control through the slower
// style-sheet style.
void setTextColour(QWidget* control, const QColor& colour);
// A label that opens something when clicked: coloured text and a hand cursor.
QLabel* link(const char* objectName, const QString& text, const char* colour);
QLineEdit* hiddenEdit(const char* objectName, QWidget* parent, const QString& text = {});
QListWidget* hiddenList(const char* objectName, QWidget* parent);
// Read-only text with a flat border and, unless told otherwise, a vertical scroll bar.
QPlainTextEdit* memo(const char* objectName, bool scrollBar = true);
QPlainTextEdit* hiddenMemo(const char* objectName, QWidget* parent);
// Runs the handler (through the error path) when the left button is released over the widget: labels and
// pictures that act as links.
void onClick(QWidget* widget, std::function<void()> handler);
// A layout on the parent with the child filling it.
QBoxLayout* fill(QWidget* parent, QWidget* child, int margin = 2);

} // namespace widgets
} // namespace velmora
