#include "tape_find_line.h"

#include <QKeyEvent>
#include <QLabel>

namespace ui {

namespace {

const char* const MissText = "Не найдено";
const char* const Placeholder = "Найти в ленте";

} // namespace

TapeFindLine::TapeFindLine(QWidget* parent) : QLineEdit(parent)
{
    setObjectName("FindLine");
    setPlaceholderText(QString::fromUtf8(Placeholder));
    setAccessibleName(QString::fromUtf8(Placeholder));
    setClearButtonEnabled(false);
    plain = palette();

    missText = new QLabel(QString::fromUtf8(MissText), this);
    missText->setObjectName("FindMiss");
    missText->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette labelPal = missText->palette();
    labelPal.setColor(QPalette::WindowText, QColor(160, 0, 0));
    missText->setPalette(labelPal);
    missText->hide();
}

void TapeFindLine::setMiss(bool miss)
{
    if (this->miss == miss)
        return;
    this->miss = miss;
    QPalette pal = plain;
    if (miss)
        pal.setColor(QPalette::Base, QColor(255, 200, 200));
    setPalette(pal);
    missText->setVisible(miss);
    // The words stand right of the typed text, never over it.
    setTextMargins(0, 0, miss ? missText->sizeHint().width() + 4 : 0, 0);
    setAccessibleDescription(miss ? QString::fromUtf8(MissText) : QString());
}

void TapeFindLine::keyPressEvent(QKeyEvent* event)
{
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Q_EMIT nextWanted();
        return;
    case Qt::Key_F3:
        if (shift)
            Q_EMIT previousWanted();
        else
            Q_EMIT nextWanted();
        return;
    case Qt::Key_Escape:
        Q_EMIT closeWanted();
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

void TapeFindLine::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    const QSize size = missText->sizeHint();
    missText->setGeometry(width() - size.width() - 4, (height() - size.height()) / 2, size.width(),
                          size.height());
}

} // namespace ui
