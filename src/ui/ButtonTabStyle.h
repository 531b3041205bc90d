#pragma once

class QTabBar;

namespace velmora {

// Gives a tab bar the look of a row of buttons: each tab a rounded, framed button with a light gradient, the
// current one blue. Drawn by a proxy of the window's style rather than a style sheet, whose engine would
// cost the start-up half a megabyte of code pages for this one bar.
void lookLikeButtons(QTabBar* bar);

} // namespace velmora
