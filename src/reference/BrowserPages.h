#pragma once

#include <QString>

class QWidget;

namespace velmora {

class LazyWebView;

// The news search for 地震, its query percent-encoded in GB2312 as the search service expects.
QString newsSearchAddress();

// Shows an installed weather page in the view; without a connection a box says so; a missing page does
// nothing.
void showWeatherPage(LazyWebView* view, const char16_t* page, QWidget* boxParent);

} // namespace velmora
