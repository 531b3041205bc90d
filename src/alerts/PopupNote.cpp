#include "alerts/PopupNote.h"

#include "ui/Taskbar.h"

#include "ui/WindowLook.h"
#include "base/Clock.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <qdrawutil.h>

namespace velmora {

namespace {
QFont noteFont(bool bold) {
    QFont font = windowFont();
    font.setPointSize(10);
    font.setBold(bold);
    return font;
}
} // namespace

PopupNote::Edge PopupNote::taskbarEdge(const QRect& screen, const QRect& workArea) {
    if (workArea.top() > screen.top())
        return Edge::Top;
    if (workArea.left() > screen.left())
        return Edge::Left;
    if (workArea.right() < screen.right())
        return Edge::Right;
    return Edge::Bottom; // also where there is no taskbar at all
}

QRect PopupNote::unfoldedGeometry(const QRect& screen, const QRect& workArea) {
    const int right = workArea.right() - 16 - fullSize.width() + 1;
    const int left = workArea.left() + 16;
    const int bottom = workArea.bottom() - 2 - fullSize.height() + 1;
    const int top = workArea.top() + 2;
    switch (taskbarEdge(screen, workArea)) {
    case Edge::Top:
        return {QPoint(right, top), fullSize};
    case Edge::Left:
        return {QPoint(left, bottom), fullSize};
    case Edge::Right:
    case Edge::Bottom:
        break;
    }
    return {QPoint(right, bottom), fullSize};
}

PopupNote::PopupNote(const QString& titleText, const QString& bodyText)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus) {
    setObjectName(QStringLiteral("PopupNote"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);

    // The content always has the full size; the window shows more of it as it unfolds.
    auto* sheet = new QWidget(this);
    sheet->setFixedSize(fullSize);
    sheet->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    title = new QLabel(titleText, sheet);
    title->setObjectName(QStringLiteral("PopupNoteTitle"));
    title->setFont(noteFont(true));
    title->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0); background: transparent;"));
    title->adjustSize();
    title->move(8, 8);
    text = new QLabel(bodyText, sheet);
    text->setObjectName(QStringLiteral("PopupNoteText"));
    text->setFont(noteFont(false));
    text->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0); background: transparent;"));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    const int textTop = title->geometry().bottom() + 4;
    text->setGeometry(8, textTop, fullSize.width() - 16, fullSize.height() - textTop - 6);
    text->installEventFilter(this);
    setAccessibleName(titleText + u' ' + bodyText);

    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect screenRect = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    const QRect workArea = screen ? screen->availableGeometry() : screenRect;
    edge = taskbarEdge(screenRect, workArea);
    target = unfoldedGeometry(screenRect, workArea);

    stepTimer.setInterval(Clock::scaledMs(stepMs));
    connect(&stepTimer, &QTimer::timeout, this, &PopupNote::step);
    displayTimer.setSingleShot(true);
    displayTimer.setTimerType(Qt::PreciseTimer); // the full 20 seconds, not a coarse approximation
    connect(&displayTimer, &QTimer::timeout, this, [this] {
        closing = true;
        Q_EMIT folding();
        stepTimer.start();
    });
    applyExtent();
    stepTimer.start();
}

void PopupNote::step() {
    const int full = edge == Edge::Left || edge == Edge::Right ? fullSize.width() : fullSize.height();
    if (!closing) {
        extent = std::min(extent + stepPixels, full);
        applyExtent();
        if (extent == full) {
            stepTimer.stop();
            Q_EMIT unfolded();
            displayTimer.start(Clock::scaledMs(displayMs));
        }
        return;
    }
    extent = std::max(extent - stepPixels, 0);
    if (extent == 0) {
        stepTimer.stop();
        close();
        return;
    }
    applyExtent();
}

// The window grows out of the taskbar's side: its edge on that side stays where the full note's is.
void PopupNote::applyExtent() {
    const int shown = std::max(extent, 1);
    QRect rect = target;
    switch (edge) {
    case Edge::Bottom:
        rect.setTop(target.bottom() - shown + 1);
        break;
    case Edge::Top:
        rect.setBottom(target.top() + shown - 1);
        break;
    case Edge::Right:
        rect.setLeft(target.right() - shown + 1);
        break;
    case Edge::Left:
        rect.setRight(target.left() + shown - 1);
        break;
    }
    setGeometry(rect);
    if (!isVisible()) {
        keepOutOfTaskbar(this); // a note is no program of its own
        show();
    }
}

void PopupNote::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect whole(QPoint(0, 0), fullSize);
    QLinearGradient gradient(whole.topLeft(), whole.bottomLeft());
    gradient.setColorAt(0, QColor(153, 204, 255));
    gradient.setColorAt(1, Qt::white);
    painter.fillRect(whole, gradient);
    qDrawShadePanel(&painter, whole, palette(), false, 1); // a thin raised bevel
}

void PopupNote::mouseReleaseEvent(QMouseEvent*) {
    close(); // title or background
}

bool PopupNote::eventFilter(QObject* watched, QEvent* event) {
    if (watched == text && event->type() == QEvent::MouseButtonRelease) {
        if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
            close();
        return true; // the left button over the text leaves the note open
    }
    return QWidget::eventFilter(watched, event);
}

void showPopupNote(const QString& title, const QString& text) {
    new PopupNote(title, text); // deletes itself when it closes
}

} // namespace velmora
