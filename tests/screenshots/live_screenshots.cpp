// The live quake tab with quakes around the world, a home, a selected quake, one source stale and one still
// waiting for its first answer, for a look by eye: saves the window (maximised on the screen it is given) to
// <folder>/live_<width>x<height>.png, a second picture zoomed to China, and a third (the whole screen) with
// the home city picker's list open. Run under Xvfb with a window manager.
#include "LocalHttpServer.h"
#include "app/MainWindow.h"
#include "base/Clock.h"
#include "base/HostSettings.h"
#include "feeds/FeedsController.h"
#include "live/LiveQuakeMap.h"
#include "support/GuiFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <cstdio>

using namespace velmora;
using namespace velmora::standin;

namespace {

qint64 offsetMs = 0;
const QDateTime base = QDateTime::currentDateTimeUtc(); // the feeds' quakes are placed before this

QDateTime now() {
    return QDateTime::currentDateTimeUtc().addMSecs(offsetMs);
}

struct Place {
    double lat, lon;
    const char* cenc; // CENC's own place name when it reports it
};
const Place places[] = {
    {29.59, 102.08, "四川甘孜州泸定县"}, {36.1, 140.1, nullptr}, {-20.5, -69.2, nullptr}, {-6.1, 130.5, nullptr},
    {24.1, 121.6, "台湾花莲县海域"}, {41.8, 83.5, "新疆阿克苏地区库车市"}, {38.1, 37.2, nullptr}, {52.9, -168.0, nullptr},
    {35.9, -117.7, nullptr}, {-21.2, -175.1, nullptr}, {12.5, 125.9, nullptr}, {28.9, 57.8, nullptr},
    {38.4, 21.9, nullptr}, {15.8, -98.2, nullptr}, {-5.6, 151.2, nullptr}, {33.1, 104.1, "四川阿坝州九寨沟县"},
    {25.0, 99.5, "云南保山市隆阳区"}, {-33.5, -71.9, nullptr}, {43.0, 146.6, nullptr}, {-8.4, 117.3, nullptr},
    {30.9, 78.3, nullptr}, {36.5, 70.9, nullptr}, {27.7, 86.1, "尼泊尔"}, {39.6, 117.9, "河北唐山市丰南区"},
};

// `latest`: one more quake, just now (USGS goes on while CENC stops).
QByteArray usgsFeed(int count, bool latest) {
    QByteArray features;
    if (latest)
        features = QStringLiteral(R"({"type":"Feature","properties":{"mag":5.8,"place":"near somewhere","time":%1,"updated":%1,"status":"reviewed","ids":",usnew,","magType":"mww"},"geometry":{"type":"Point","coordinates":[142.5,38.3,30]},"id":"usnew"})")
                       .arg(now().addSecs(-600).toMSecsSinceEpoch())
                       .toUtf8();
    for (int i = 0; i < count; ++i) {
        const Place& p = places[i % std::size(places)];
        const double lat = p.lat + (i / int(std::size(places))) * 0.7, lon = p.lon + (i / int(std::size(places))) * 0.9;
        const qint64 minutesAgo = i < 6 ? 20 + i * 50 : qint64(i) * i * 9; // a few in the last hours, then days
        const qint64 time = base.addSecs(-60 * minutesAgo).toMSecsSinceEpoch();
        const double magnitude = 2.6 + (i * 37 % 45) / 10.0;
        features += (features.isEmpty() ? "" : ",")
                    + QStringLiteral(R"({"type":"Feature","properties":{"mag":%1,"place":"near somewhere","time":%2,"updated":%3,"status":"reviewed","ids":",us%4,","magType":"%5"},"geometry":{"type":"Point","coordinates":[%6,%7,%8]},"id":"us%4"})")
                          .arg(magnitude, 0, 'f', 1)
                          .arg(time)
                          .arg(time + 600'000)
                          .arg(i)
                          .arg(magnitude >= 5.5 ? QStringLiteral("mww") : QStringLiteral("mb"))
                          .arg(lon)
                          .arg(lat)
                          .arg(5 + i * 7 % 60)
                          .toUtf8();
    }
    return R"({"type":"FeatureCollection","metadata":{"count":)" + QByteArray::number(count + (latest ? 1 : 0)) + R"(},"features":[)"
           + features + "]}";
}

QByteArray cencFeed(int count) {
    QByteArray list;
    for (int i = 0; i < count; ++i) {
        const Place& p = places[i % std::size(places)];
        if (!p.cenc || i >= int(std::size(places)))
            continue;
        const qint64 minutesAgo = i < 6 ? 20 + i * 50 : qint64(i) * i * 9;
        const QDateTime time = base.addSecs(-60 * minutesAgo + 8 * 3600 + 5);
        const double magnitude = 2.6 + (i * 37 % 45) / 10.0 - 0.1;
        list += (list.isEmpty() ? "" : ",")
                + QStringLiteral(R"({"id":"CC%1","time":"%2","latitude":%3,"longitude":%4,"depth":%5,"magnitude":%6,"location":"%7"})")
                      .arg(i)
                      .arg(time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")))
                      .arg(p.lat - 0.03)
                      .arg(p.lon + 0.02)
                      .arg(8 + i % 20)
                      .arg(magnitude, 0, 'f', 1)
                      .arg(QString::fromUtf8(p.cenc))
                      .toUtf8();
    }
    return "[" + list + "]";
}

void wait(int ms) {
    QTest::qWait(ms);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    QDir().mkpath(out);
    test::GuiFixture gui;
    for (const char* name : {"places.json", "china_sea.json", "cities.json"}) {
        QFile file(QStringLiteral(VELMORA_SOURCE_DIR "/data/") + QLatin1StringView(name));
        file.open(QIODevice::ReadOnly);
        gui.env.writeFile(QStringLiteral("data/") + QLatin1StringView(name), file.readAll());
    }
    Clock::setNowForTests([] { return now().toLocalTime(); });
    Clock::setTimeScaleForTests(0.002);
    LocalHttpServer server, silent;
    for (Feed f : {Feed::Usgs, Feed::Emsc, Feed::Cenc, Feed::SpaceWeather})
        HostSettings::setFeed(f, QStringLiteral("http://") + server.hostPort());
    // CENC's catalogue API is not served: it is read from its old site's data.json, and the strip says so.
    HostSettings::setLegacyFeed(Feed::Cenc, QStringLiteral("http://") + server.hostPort());
    // GEOFON has not answered yet when the pictures are taken.
    HostSettings::setFeed(Feed::Geofon, QStringLiteral("http://") + silent.hostPort());
    Response never;
    never.delayMs = 600'000;
    silent.setRoute(QStringLiteral("/fdsnws/event/1/query"), never);
    const int count = 90;
    auto serve = [&](bool latest) {
        Response usgs;
        usgs.body = usgsFeed(count, latest);
        server.setRoute(QStringLiteral("/earthquakes/feed/v1.0/summary/2.5_day.geojson"), usgs);
        Response cenc;
        cenc.body = cencFeed(count);
        server.setRoute(QStringLiteral("/data/data.json"), cenc);
    };
    serve(false);
    Response empty;
    empty.body = R"({"type":"FeatureCollection","metadata":{"count":0},"features":[]})";
    server.setRoute(QStringLiteral("/earthquakes/feed/v1.0/summary/4.5_week.geojson"), empty);
    server.setRoute(QStringLiteral("/fdsnws/event/1/query"), empty);

    MainWindow& form = gui.start();
    form.setGeometry(QGuiApplication::primaryScreen()->availableGeometry().adjusted(0, 24, 0, 0));
    auto* tabs = form.findChild<QTabWidget*>(QStringLiteral("PageControl3"));
    tabs->setCurrentWidget(form.findChild<QWidget*>(QStringLiteral("TabSheetLive")));
    auto* feeds = form.findChild<FeedsController*>();
    feeds->start();
    auto* list = form.findChild<QTableView*>(QStringLiteral("LiveQuakeList"));
    for (int i = 0; i < 200 && list->model()->rowCount() < count; ++i)
        wait(50);
    form.findChild<QLineEdit*>(QStringLiteral("LiveHomeLatitude"))->setText(QStringLiteral("30.66"));
    form.findChild<QLineEdit*>(QStringLiteral("LiveHomeLongitude"))->setText(QStringLiteral("104.07"));
    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("LiveHomeSet")), Qt::LeftButton);

    // CENC stops: seven hours on, USGS has news and CENC's newest quake stays where it was.
    offsetMs = 7 * 3600'000LL;
    serve(true);
    for (int i = 0; i < 400 && feeds->health(Feed::Cenc).state != HealthState::Stale; ++i)
        wait(50);
    std::printf("CENC state: %s, GEOFON state: %s\n", qPrintable(healthStateName(feeds->health(Feed::Cenc).state)),
                qPrintable(healthStateName(feeds->health(Feed::Geofon).state)));
    // The quake in Sichuan selected in the list.
    for (int row = 0; row < list->model()->rowCount(); ++row)
        if (list->model()->index(row, 2).data().toString().contains(QStringLiteral("泸定"))) {
            list->selectRow(row);
            break;
        }
    wait(300);
    const QSize screen = QGuiApplication::primaryScreen()->size();
    const QString size = QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height());
    form.grab().save(out + QStringLiteral("/live_") + size + QStringLiteral(".png"));
    form.findChild<QPushButton*>(QStringLiteral("LiveMapZoom"))->click();
    wait(300);
    form.grab().save(out + QStringLiteral("/live_china_") + size + QStringLiteral(".png"));
    // The home city picker, filtered by a province as it is typed (its list is a pop-up: the screen is taken).
    auto* city = form.findChild<QComboBox*>(QStringLiteral("LiveHomeCity"));
    city->lineEdit()->setFocus();
    for (const QChar c : QStringLiteral("四川")) { // as an input method types it: QTest's keys are ASCII only
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(city->lineEdit(), &press);
    }
    wait(500);
    QGuiApplication::primaryScreen()->grabWindow(0).save(out + QStringLiteral("/live_cities_") + size + QStringLiteral(".png"));
    std::printf("saved %s\n", qPrintable(out));
    return 0;
}
