#pragma once

#include <QList>

class QWidget;

namespace velmora {

class Channel;
class RightClickFilter;

// The main pages other than the start page. Each is built into its empty sheet when its tab is first shown,
// which keeps their pictures, texts and browser engine out of the start-up.

// "最新地震新闻": the news view with its "查看" button.
void buildNewsPage(QWidget* sheet, RightClickFilter* rightClicks);
// "辅助参考数据": the three space-weather charts (their cached pictures shown at once) and the weather view.
// Returns the charts' channels, whose status texts the window shows.
QList<Channel*> buildReferencePage(QWidget* sheet, RightClickFilter* rightClicks);
// "地震知识学习": the learning texts and pictures.
void buildLearningPage(QWidget* sheet);
// "更新说明": the update notes and their links.
void buildUpdateNotesPage(QWidget* sheet);

} // namespace velmora
