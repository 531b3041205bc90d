#pragma once

#include "ui/BuiltWhenShown.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

namespace velmora {

class LazyWebView;
class QuickReportChannel;
class RightClickFilter;

// The quick-report tab: the monitor bar with the link to the centre's site, the view of the reduced page and
// the link to more records. It owns its channel from the start and builds its controls when first shown, or
// when the channel has a page for the view.
class QuickReportTab : public BuiltWhenShown {
    Q_OBJECT
public:
    explicit QuickReportTab(RightClickFilter* rightClicks, QWidget* parent = nullptr);
    QuickReportChannel* channel() const { return reports; }

protected:
    void buildContent() override;

private:
    RightClickFilter* rightClicks;
    QuickReportChannel* reports = nullptr;
    LazyWebView* browser = nullptr;     // WebBrowser_Info
    QPlainTextEdit* tempHtml = nullptr; // Memo_TempHtml (hidden): the reduced page
    QLineEdit* mapSize = nullptr;       // Edit_Info_MapSize (hidden): shows the signature
    QCheckBox* flag = nullptr;          // CheckBox_Info (hidden): shows the baseline taken
};

// The China map tab: its refresh button over the view of the China map page. Built as the quick-report tab.
class ChinaMapPage;
class ChinaMapTab : public BuiltWhenShown {
    Q_OBJECT
public:
    explicit ChinaMapTab(RightClickFilter* rightClicks, QWidget* parent = nullptr);
    ChinaMapPage* channel() const { return page; }

protected:
    void buildContent() override;

private:
    RightClickFilter* rightClicks;
    ChinaMapPage* page = nullptr;
    LazyWebView* browser = nullptr;         // WebBrowser2
    QPlainTextEdit* pageTemplate = nullptr; // Memo_WebPageMb (hidden): shows the template
};

} // namespace velmora
