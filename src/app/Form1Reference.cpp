// The reference tabs' wiring: the three space-weather charts, the weather pages and the news search.
#include "app/Form1.h"
#include "base/Paths.h"
#include "reference/BrowserPages.h"
#include "reference/ChartCache.h"
#include "reference/SpaceWeatherChart.h"
#include "ui/Handlers.h"
#include "ui/LazyWebView.h"

#include <QPushButton>
#include <QUrl>

namespace velmora {

// With its page: the charts, their cached pictures and the weather pages.
void Form1::wireReferenceHandlers() {
    for (int i = 0; i < 3; ++i) {
        // Button7Click, Button8Click and Button9Click.
        auto* chart = new SpaceWeatherChart(chartConstants(i), charts[i], *this, this);
        spaceWeatherCharts[i] = chart;
        chart->setObjectName(QStringLiteral("SpaceWeatherChart%1").arg(i + 1)); // for tests that watch its state
        onSignal(charts[i].refresh, &QPushButton::clicked, chart, [chart] { chart->refresh(); });
    }
    onSignal(weather.weatherQuery, &QPushButton::clicked, this, [this] { Button6Click(); });
    onSignal(weather.cloudPictures, &QPushButton::clicked, this, [this] { Button10Click(); });
    // A cached chart that does not decode is reported and skipped; the other charts still load.
    runHandler([this] { showCachedChart(FileNames::DiCiChart, charts[0].view); });
    runHandler([this] { showCachedChart(FileNames::HeiZiChart, charts[1].view); });
    runHandler([this] { showCachedChart(FileNames::FuSheChart, charts[2].view); });
}

void Form1::wireNewsHandlers() {
    onSignal(news.search, &QPushButton::clicked, this, [this] { Button3Click(); });
}

void Form1::Button6Click() {
    showWeatherPage(weather.browser, FileNames::WeatherQueryPage, this);
}

void Form1::Button10Click() {
    showWeatherPage(weather.browser, FileNames::CloudPicturePage, this);
}

void Form1::Button3Click() {
    // The address as formed: its query is already percent-encoded and must reach the service untouched.
    news.browser->navigate(QUrl(newsSearchAddress(), QUrl::StrictMode));
}

} // namespace velmora
