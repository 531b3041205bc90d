#include "support/Recorders.h"

#include "alerts/PopupNote.h"

#include <QApplication>
#include <QFileInfo>

namespace velmora::test {

RecordingSoundOutput::RecordingSoundOutput(QStringList* events) : events(events) {
    clock.start();
}

void RecordingSoundOutput::play(const QString& path) {
    played.append({path, clock.elapsed()});
    if (events)
        events->append(QStringLiteral("sound ") + QFileInfo(path).fileName());
}

int RecordingSoundOutput::count(const QString& fileName) const {
    return static_cast<int>(std::count_if(played.begin(), played.end(), [&fileName](const Played& p) {
        return QFileInfo(p.path).fileName() == fileName;
    }));
}

void RecordingSpeechOutput::say(const QString& text) {
    said.append(text);
    if (events)
        events->append(QStringLiteral("speak ") + text);
}

void closePopupNotes() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<PopupNote*>(widget))
            delete widget;
}

} // namespace velmora::test
