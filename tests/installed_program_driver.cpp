// The whole program, started as the installed one is, for the install test: copied beside the installed
// program, it runs runApplication, switches station 1's monitoring on (its first refresh archives the map at
// once) and off again, refreshes the sunspot chart, and ends. Modal boxes are recorded instead of shown; a
// box, a missing template, a sound not found in the installed data or a missing plug-in library ends it with
// a failure and a line on stderr.
#include "alerts/SoundBackEnd.h"
#include "alerts/SpeechOutput.h"
#include "app/Application.h"
#include "alerts/Channel.h"
#include "app/MainWindow.h"
#include "base/HttpTransfer.h"
#include "base/Network.h"
#include "base/Paths.h"
#include "base/PluginLibraries.h"
#include "feeds/CatalogueStore.h"
#include "feeds/FeedSocket.h"
#include "ui/BrowserEngine.h"
#include "ui/BuiltWhenShown.h"
#include "ui/MessageBoxes.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

using namespace velmora;

namespace {
int failures = 0;
void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "driver: %s\n", what);
        ++failures;
    }
}

// The window's control of that name; without it the driver cannot go on.
template <typename T> T* find(const MainWindow& form, const char* name) {
    T* found = form.findChild<T*>(QString::fromLatin1(name));
    if (!found) {
        std::fprintf(stderr, "driver: no control %s\n", name);
        std::exit(1);
    }
    return found;
}

// Runs `then` once every refresh the window started has ended.
void whenIdle(const MainWindow& form, std::function<void()> then) {
    const auto busy = [&form] {
        for (const Channel* channel : form.findChildren<Channel*>())
            if (channel->isBusy())
                return true;
        return false;
    };
    if (!busy())
        return then();
    QTimer::singleShot(10, &form, [&form, then] { whenIdle(form, then); });
}
} // namespace

int main(int argc, char** argv) {
    MessageBoxes::setTestMode(true);
    setNetConnectedForTests(true); // the test server is on the loopback, which does not count as a network
    StartOptions options;
    options.whenShown = [](MainWindow& form) {
        // The China map's tab reads the template when it is built.
        find<BuiltWhenShown>(form, "TabSheet3")->ensureBuilt();
        check(!find<QPlainTextEdit>(form, "Memo_WebPageMb")->toPlainText().isEmpty(),
              "the China map template was not loaded");
        check(QFile::exists(inDataDir(FileNames::AlarmTone)), "the alarm tone is not found in the data folder");
        check(dataFolder() != baseDir(), "the data folder is the working folder");
        check(pluginEntry(browserEnginePlugin, browserEngineEntry), "the browser engine's plug-in is not found");
        check(pluginEntry(soundPlugin, soundEntry), "the sound plug-in is not found");
        check(pluginEntry(httpClientPlugin, httpClientEntry), "the HTTP client's plug-in is not found");
        check(pluginEntry(speechPlugin, speechEntry), "the speech plug-in is not found");
        check(pluginEntry(catalogueStorePlugin, catalogueStoreEntry), "the catalogue's plug-in is not found");
        check(pluginEntry(networkPlugin, feedSocketEntry), "the network plug-in is not found");
        find<QCheckBox>(form, "CheckBox_1_Monitor")->setChecked(true);
        whenIdle(form, [&form] {
            find<QCheckBox>(form, "CheckBox_1_Monitor")->setChecked(false);
            // The chart's page is built when its tab is first shown.
            auto* tabs = find<QTabWidget>(form, "PageControl1");
            tabs->setCurrentWidget(find<QWidget>(form, "TabSheet8"));
            find<QPushButton>(form, "Button8")->click();
            whenIdle(form, [] {
                for (const QString& text : MessageBoxes::shownTexts())
                    check(false, qPrintable(QStringLiteral("box: ") + text));
                std::printf("baseDir=%s\n", qPrintable(baseDir()));
                QCoreApplication::exit(failures == 0 ? 0 : 1);
            });
        });
    };
    return runApplication(argc, argv, options);
}
