#pragma once

#include <QObject>

namespace velmora {

class MonitorWindow;
struct ChinaMapControls;

// The China earthquake map: the centre's map script planted into the template installed beside the
// program, written as a local page and shown. The refresh button stays disabled until the view has loaded.
class ChinaMapPage : public QObject {
    Q_OBJECT
public:
    ChinaMapPage(ChinaMapControls& controls, MonitorWindow& window, QObject* parent = nullptr);

    void loadTemplate(); // Button_LoadMbClick
    void refresh();      // Button_CEM_RefreshClick
    void viewLoaded();   // WebBrowser2DownloadComplete
    void viewTimedOut(); // the page's load was given up

private:
    void reportNoPage();

    ChinaMapControls& controls;
    MonitorWindow& window;
    // The template exactly as loaded: Memo_WebPageMb shows it, but a plain-text edit turns no-break spaces
    // into spaces and line and paragraph separators into line feeds.
    QString pageTemplate;
};

} // namespace velmora
