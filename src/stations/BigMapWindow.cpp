#include "stations/BigMapWindow.h"

#include "base/Files.h"
#include "base/HostSettings.h"
#include "base/Network.h"
#include "base/Paths.h"
#include "ui/OverlayPlacer.h"
#include "ui/PictureView.h"
#include "ui/Pictures.h"

#include <QFile>
#include <QGridLayout>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>

namespace velmora {

namespace {
const RefreshSteps bigMapSteps{"", "正在加载全球地震实况大型图片,请稍后...[可能需要数秒]",
                               "地震国际数据服务器繁忙请稍后再进行查询...", false, false, BusyReport::Box};
}

BigMapChannel::BigMapChannel(QObject* parent) : Channel(bigMapSteps, parent) {
    setObjectName(QStringLiteral("BigMapChannel"));
}

void BigMapChannel::startRefresh(RunHandle run) {
    const QString tempFile = inTempDir(FileNames::BigMap);
    QFile::remove(tempFile);
    const QString host = serviceUrl(Service::Iris);
    openRefresh(run, host + QStringLiteral("/"), [this, run, host, tempFile] {
        const QString address = host + QStringLiteral("/seismon/views/eveday_big/imgs/topMap.eveday_big.gif");
        fetchBody(address, this, step(run, [this, tempFile](const std::optional<QByteArray>& body) {
                      if (!body || body->isEmpty()) // an empty answer is no map
                          return;
                      createFolderFor(tempFile);
                      saveDownload(*body, tempFile);
                      Q_EMIT mapReady(decodePicture(tempFile, "gif"));
                      setStatus(QStringLiteral("全球地震实况大型图片加载完毕.."));
                  }));
    });
}

BigMapWindow::BigMapWindow() : QWidget(nullptr) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("全球地震实况放大图"));
    setWindowIcon(programIcon());
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setFamilies(
        {QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK SC")});
    font.setPixelSize(11);
    setFont(font);
    resize(761, 613);

    // The button lies over the picture's top-left corner, wherever the map's proportions put that corner.
    auto* area = new QWidget;
    auto* grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);
    Image1 = new PictureView(QStringLiteral("Image1"));
    Image1->setAccessibleName(QStringLiteral("全球地震实况放大图"));
    grid->addWidget(Image1, 0, 0);
    Button_ShuaXin = new QPushButton(QStringLiteral("刷新"), area);
    Button_ShuaXin->setObjectName(QStringLiteral("Button_ShuaXin"));
    Button_ShuaXin->setFixedSize(75, 25);
    auto* placer = new OverlayPlacer(area, Image1);
    placer->addAnchored(Button_ShuaXin, QPoint(8, 8));

    auto* bar = new QStatusBar;
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setFixedHeight(24);
    bar->setSizeGripEnabled(false);
    statusPanel = new QLabel;
    statusPanel->setObjectName(QStringLiteral("StatusBar1_Panel0"));
    statusPanel->setAccessibleName(QStringLiteral("状态"));
    bar->addWidget(statusPanel, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(area, 1);
    layout->addWidget(bar);

    // A second click while a load runs is ignored by the channel: two loads would share the temporary file.
    channel = new BigMapChannel(this);
    channel->setBoxWindow(this);
    connect(Button_ShuaXin, &QPushButton::clicked, channel, [this] { channel->refresh(); });
    connect(channel, &Channel::statusChanged, statusPanel, &QLabel::setText);
    connect(channel, &BigMapChannel::mapReady, Image1, [this](const QImage& map) { Image1->setPicture(map); });
}

void BigMapWindow::showInFront() {
    if (!isVisible()) {
        if (QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }
    show();
    raise();
    activateWindow();
}

} // namespace velmora
