#pragma once

#include <QRect>
#include <QTimer>
#include <QWidget>

class QLabel;

namespace velmora {

// A small note that unfolds out of the taskbar's side of the screen, stays 20 seconds, folds back and
// deletes itself. It stays on top, has no taskbar entry and never takes the focus. Releasing a mouse
// button over its title or background closes it; over its text only the right button does.
class PopupNote : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize fullSize{200, 100};
    static constexpr int stepPixels = 9;
    static constexpr int stepMs = 25;
    static constexpr int displayMs = 20'000;

    enum class Edge { Bottom, Right, Left, Top };
    // Where the taskbar lies: the side on which the work area falls short of the screen.
    static Edge taskbarEdge(const QRect& screen, const QRect& workArea);
    // The note's place when fully unfolded: in the work area's corner by the taskbar, 16 pixels from the
    // side edge and 2 from the top or bottom edge.
    static QRect unfoldedGeometry(const QRect& screen, const QRect& workArea);

    PopupNote(const QString& title, const QString& text);

    QLabel* titleLabel() const { return title; }
    QLabel* textLabel() const { return text; }

Q_SIGNALS:
    void unfolded(); // fully open: the display time starts
    void folding();  // the display time is over

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void step();
    void applyExtent();

    QLabel* title;
    QLabel* text;
    QRect target;
    Edge edge = Edge::Bottom;
    int extent = 0; // how far it is unfolded, in pixels along the unfolding direction
    bool closing = false;
    QTimer stepTimer;
    QTimer displayTimer;
};

// Shows a new note and returns at once; the note lives on its own.
void showPopupNote(const QString& title, const QString& text);

} // namespace velmora
