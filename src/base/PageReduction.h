#pragma once

#include <QString>

namespace velmora {

// The most the centre's home page may hold: its list of quakes is tens of KB, and a page far larger only
// stalls the window and the renderer.
constexpr qint64 ceicPageMaxBytes = 4 * 1024 * 1024;

// The characters between the first occurrences of two markers, counted as a first-occurrence search counts
// them (from 1, 0 when absent): the (to − from) characters starting at from. A start below 1 counts as 1,
// a negative count gives an empty text, a count past the end stops at the end.
QString markerCut(const QString& text, const QString& fromMarker, const QString& toMarker);

// The text from the first "<head>" to its end (the whole text when there is none).
QString headCut(const QString& page);

// The China Earthquake Networks Center's home page reduced to the local quick-report page: the list of
// recent quakes, rewritten so that its links lead to the centre's site and its map links open a new window,
// under a header row and a style line.
QString reduceQuickReportPage(const QString& page, const QString& ceicHost);

// The local China map page: the centre's map script planted into the template, with the load time.
QString fillChinaMapTemplate(const QString& page, const QString& pageTemplate, const QString& clockText);
// The same with a map script of the program's own (a showMap function), in place of the centre's.
QString plantChinaMapScript(const QString& script, const QString& pageTemplate, const QString& clockText);

} // namespace velmora
