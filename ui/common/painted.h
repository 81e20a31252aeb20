#pragma once

// A widget whose look is one painting function: decorations, lines and frames of the windows,
// drawn at the screen's own resolution.

#include <QPainter>
#include <QWidget>

#include <functional>

namespace ui {

class Painted : public QWidget {
public:
    using Paint = std::function<void(QPainter&, const QRect&)>;
    Painted(QWidget* parent, const QString& name, Paint paint) : QWidget(parent), paint(std::move(paint))
    {
        setObjectName(name);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        paint(p, rect());
    }

private:
    Paint paint;
};

} // namespace ui
