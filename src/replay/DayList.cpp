#include "replay/DayList.h"

#include "support/Files.h"
#include "support/Pictures.h"

#include <algorithm>

namespace velmora {

bool isArchiveNumber(const QString& name) {
    if (name.isEmpty() || name.size() > 9)
        return false;
    return std::all_of(name.begin(), name.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

void sortNumerically(QStringList& names) {
    std::stable_sort(names.begin(), names.end(),
                     [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
}

QStringList archivedMapNames(const QString& dayFolder, bool jpeg) {
    QStringList names;
    ListImageFiles(dayFolder, names, jpeg ? QStringLiteral("*.jpg") : QStringLiteral("*.gif"));
    names.removeIf([](const QString& name) { return !isArchiveNumber(name); });
    sortNumerically(names);
    return names;
}

QImage decodeArchivedMap(const QString& path, bool jpeg) {
    return decodePicture(path, jpeg ? "jpg" : "gif");
}

} // namespace velmora
