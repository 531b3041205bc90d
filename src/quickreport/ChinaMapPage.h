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

private:
    void reportNoPage();

    ChinaMapControls& controls;
    MonitorWindow& window;
};

} // namespace velmora
