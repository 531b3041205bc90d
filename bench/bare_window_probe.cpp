// The baseline: a bare Qt window with the same kinds and numbers of widgets as the main window, no browser
// engine linked, no start-up work, and a clock in its status bar on a 500 ms timer. Ended as soon as it is
// shown; or, for bench/idle.sh, idle while hidden. With --font=FAMILY its captions are Chinese throughout and
// drawn in that face at the window's 12 pixels, as the main window's are.
#include "ProbeReport.h"

#include <QApplication>
#include <QDateEdit>
#include <QFont>
#include <QLabel>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString font = QCoreApplication::arguments().filter(QStringLiteral("--font=")).value(0).mid(7);
    if (!font.isEmpty()) {
        QFont face(font);
        face.setPixelSize(12);
        QApplication::setFont(face);
    }
    QMainWindow window;
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    auto* banner = new QLabel(QStringLiteral("Velmora"));
    banner->setFixedHeight(97);
    layout->addWidget(banner);
    auto* outer = new QTabWidget;
    const int pagesPerTab[] = {7, 0, 4, 8, 0};
    for (int count : pagesPerTab) {
        auto* inner = new QTabWidget;
        for (int i = 0; i < count; ++i) {
            auto* page = new QWidget;
            auto* pageLayout = new QVBoxLayout(page);
            pageLayout->addWidget(new QLabel(QStringLiteral("图")));
            pageLayout->addWidget(new QPlainTextEdit);
            inner->addTab(page, QStringLiteral("页%1").arg(i));
        }
        outer->addTab(inner, QStringLiteral("地震"));
    }
    layout->addWidget(outer, 1);
    auto* bottom = new QWidget;
    auto* bottomLayout = new QHBoxLayout(bottom);
    for (int i = 0; i < 3; ++i)
        bottomLayout->addWidget(new QLabel(QStringLiteral("链接")));
    for (int i = 0; i < 3; ++i)
        bottomLayout->addWidget(new QPushButton(QStringLiteral("按钮")));
    bottomLayout->addWidget(new QDateEdit);
    layout->addWidget(bottom);
    window.setCentralWidget(central);
    for (int i = 0; i < 2; ++i)
        window.statusBar()->addWidget(new QLabel(QStringLiteral("状态")));
    auto* clock = new QLabel;
    window.statusBar()->addWidget(clock, 1);
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, clock, [clock] {
        clock->setText(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    });
    ticks.start(500);
    window.resize(843, 732);
    window.show();
    QTimer::singleShot(0, &window, [&window] { reportShownOrIdle(&window); });
    return app.exec();
}
