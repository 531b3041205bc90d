// The window's shell handlers: tray icon and visibility, links and the update check, alarm sounds.
#include "alerts/SoundPairs.h"
#include "alerts/TrayBalloon.h"
#include "app/Form1.h"
#include "base/LinkAddresses.h"
#include "ui/Handlers.h"
#include "ui/Links.h"
#include "ui/PictureView.h"
#include "ui/Taskbar.h"
#include "ui/Widgets.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSystemTrayIcon>

namespace velmora {

void Form1::wireShellHandlers() {
    const auto onTriggered = [this](QAction* action, void (Form1::*handler)()) {
        onSignal(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    };
    const auto onClicked = [this](QPushButton* button, void (Form1::*handler)()) {
        onSignal(button, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
    };
    const auto onLabel = [this](QWidget* widget, void (Form1::*handler)()) {
        widgets::onClick(widget, [this, handler] { (this->*handler)(); });
    };

    onTriggered(menus.aboutMe, &Form1::AboutmeClick);
    onTriggered(menus.showMe, &Form1::ShowMEClick);
    onTriggered(menus.hideMe, &Form1::HideMEClick);
    onTriggered(menus.closeMe, &Form1::CloseMeClick);
    onClicked(Button1, &Form1::Button1Click);
    onClicked(Button2, &Form1::Button2Click);
    onClicked(Button11, &Form1::Button11Click);
    onClicked(info.chinaSite, &Form1::Button4Click);
    onLabel(Image1, &Form1::Image1Click);
    onLabel(Label6, &Form1::Label6Click);
    onLabel(Label7, &Form1::Label7Click);
    onLabel(Label20, &Form1::Label20Click);
    onLabel(info.moreRecords, &Form1::Label16Click);

    onClicked(sounds.station[0], &Form1::Button_PlaySound1Click);
    onClicked(sounds.station[1], &Form1::Button_PlaySound2Click);
    onClicked(sounds.station[2], &Form1::Button_PlaySound3Click);
    onClicked(sounds.quickReport, &Form1::Button_PlaySoundinfoClick);

    connect(CoolTrayIcon1, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            runHandler([this] { CoolTrayIcon1Click(); });
    });
}

// With the update-notes page, which holds them.
void Form1::wireUpdateNoteLinks() {
    void (Form1::*handlers[])() = {&Form1::Label14Click, &Form1::Label15Click, &Form1::Label10Click,
                                   &Form1::Label11Click, &Form1::Label12Click, &Form1::Label13Click};
    for (int i = 0; i < updateLinks.size(); ++i)
        widgets::onClick(updateLinks[i], [this, handler = handlers[i]] { (this->*handler)(); });
}

void Form1::CoolTrayIcon1Click() {
    menus.showMe->trigger();
}

void Form1::ShowMEClick() {
    // Hidden and shown again, so that a window already visible comes to the front.
    hide();
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void Form1::HideMEClick() {
    if (trayAvailable()) {
        HideTaskbarEntry(this);
        hide();
    } else {
        // Without a tray a hidden window could never be brought back: it is minimised instead.
        showMinimized();
    }
}

void Form1::Button1Click() {
    menus.hideMe->trigger();
}

void Form1::CloseMeClick() {
    close();
}

void Form1::openLinkOf(const char* control) {
    openLink(linkAddress(QString::fromLatin1(control), Edit_Ver->text()));
}

void Form1::AboutmeClick() {
    openLink(updateCheckAddress(Edit_Ver->text()));
}

void Form1::Image1Click() {
    menus.aboutMe->trigger();
}
void Form1::Label6Click() {
    menus.aboutMe->trigger();
}
void Form1::Button2Click() {
    menus.aboutMe->trigger();
}
void Form1::Button11Click() {
    menus.aboutMe->trigger();
}
void Form1::Label7Click() {
    openLinkOf("Label7");
}
void Form1::Label10Click() {
    openLinkOf("Label10");
}
void Form1::Label11Click() {
    openLinkOf("Label11");
}
void Form1::Label12Click() {
    openLinkOf("Label12");
}
void Form1::Label13Click() {
    openLinkOf("Label13");
}
void Form1::Label14Click() {
    openLinkOf("Label14");
}
void Form1::Label15Click() {
    openLinkOf("Label15");
}
void Form1::Label16Click() {
    openLinkOf("Label16");
}
void Form1::Label20Click() {
    openLinkOf("Label20");
}
void Form1::Button4Click() {
    openLinkOf("Button4");
}

void Form1::Button_PlaySound1Click() {
    playSoundPair(SoundPair::Station1);
}
void Form1::Button_PlaySound2Click() {
    playSoundPair(SoundPair::Station2);
}
void Form1::Button_PlaySound3Click() {
    playSoundPair(SoundPair::Station3);
}
void Form1::Button_PlaySoundinfoClick() {
    playSoundPair(SoundPair::QuickReport);
}

} // namespace velmora
