#pragma once

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

namespace velmora {

class LazyWebView;
class QuickReportChannel;
class RightClickFilter;

// The quick-report tab: the monitor bar with the link to the centre's site, the view of the reduced page and
// the link to more records. It builds and owns its controls and its channel.
class QuickReportTab : public QWidget {
    Q_OBJECT
public:
    explicit QuickReportTab(RightClickFilter* rightClicks, QWidget* parent = nullptr);
    QuickReportChannel* channel() const { return reports; }

private:
    QuickReportChannel* reports = nullptr;
    LazyWebView* browser = nullptr;     // WebBrowser_Info
    QPlainTextEdit* tempHtml = nullptr; // Memo_TempHtml (hidden): the reduced page
    QLineEdit* mapSize = nullptr;       // Edit_Info_MapSize (hidden): shows the signature
    QCheckBox* flag = nullptr;          // CheckBox_Info (hidden): shows the baseline taken
};

// The China map tab: its refresh button over the view of the China map page.
class ChinaMapPage;
class ChinaMapTab : public QWidget {
    Q_OBJECT
public:
    explicit ChinaMapTab(RightClickFilter* rightClicks, QWidget* parent = nullptr);
    ChinaMapPage* channel() const { return page; }

private:
    ChinaMapPage* page = nullptr;
    LazyWebView* browser = nullptr;         // WebBrowser2
    QPlainTextEdit* pageTemplate = nullptr; // Memo_WebPageMb (hidden): shows the template
};

} // namespace velmora
