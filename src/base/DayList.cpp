#include "base/DayList.h"

#include "base/Files.h"

#include <algorithm>

namespace velmora {

bool isArchiveNumber(const QString& name) {
    if (name.isEmpty() || !std::all_of(name.begin(), name.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return false;
    bool fits = false;
    name.toLongLong(&fits);
    return fits;
}

void sortNumerically(QStringList& names) {
    std::stable_sort(names.begin(), names.end(),
                     [](const QString& a, const QString& b) { return a.toLongLong() < b.toLongLong(); });
}

QStringList archivedMapNames(const QString& dayFolder, bool jpeg) {
    QStringList names;
    const QString extension = jpeg ? QStringLiteral(".jpg") : QStringLiteral(".gif");
    listImageFiles(dayFolder, names, u'*' + extension);
    // A pipe or a device under a map's name is no map: reading it could wait for ever.
    names.removeIf(
        [&](const QString& name) { return !isArchiveNumber(name) || !isRegularFile(dayFolder + name + extension); });
    sortNumerically(names);
    return names;
}

} // namespace velmora
