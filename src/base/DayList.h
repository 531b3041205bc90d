#pragma once

#include <QString>
#include <QStringList>

namespace velmora {

// True for the names the archive gives its maps: a decimal number that fits 64 bits.
bool isArchiveNumber(const QString& name);

// Sorts archive numbers by value (1, 2, …, 10, 11; never alphabetically), in O(n log n).
void sortNumerically(QStringList& names);

// The archived maps of a day folder as the day list shows them: regular files of the station's type only,
// names that are no decimal number left out, in numeric order.
QStringList archivedMapNames(const QString& dayFolder, bool jpeg);

} // namespace velmora
