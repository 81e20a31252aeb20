#pragma once

// Notes when a widget paints, so a benchmark can time work up to what the user sees.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

namespace bench {

class PaintSeen : public QObject {
public:
    bool seen = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            seen = true;
        return false;
    }
};

// Delivers events until the widget watched has painted.
inline void untilPainted(PaintSeen& paint)
{
    while (!paint.seen)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace bench
