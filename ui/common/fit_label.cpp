#include "ui/common/fit_label.h"

#include <QFontMetrics>
#include <QStyle>

#include <algorithm>

namespace ui {

FitLabel::FitLabel(QWidget* parent) : QLabel(parent), baseFont(font()) {}

void FitLabel::setFitFonts(const QFont& base, int minPixelSize)
{
    baseFont = base;
    minPixels = std::max(1, minPixelSize);
    setFont(base);
}

void FitLabel::setKeepClear(const QRect& band)
{
    keepClear = band;
}

void FitLabel::setPlainTip(const QString& tip)
{
    plainTip = tip;
    setToolTip(shortened ? toolTip() : tip);
}

QRect FitLabel::textRect(const QString& shown, const QFont& font) const
{
    const QFontMetrics metrics(font);
    // The same placement QLabel's style uses for a plain one-line text.
    return QStyle::alignedRect(layoutDirection(), alignment(),
                               QSize(metrics.horizontalAdvance(shown), metrics.height()),
                               contentsRect());
}

bool FitLabel::fits(const QString& shown, const QFont& font) const
{
    const QRect r = textRect(shown, font);
    return contentsRect().contains(r) && !(keepClear.isValid() && keepClear.intersects(r));
}

void FitLabel::setFittedText(const QString& text)
{
    QFont f = baseFont;
    const int start = baseFont.pixelSize() > 0 ? baseFont.pixelSize() : QFontInfo(f).pixelSize();
    int size = start;
    for (; size > minPixels; --size) {
        f.setPixelSize(size);
        if (fits(text, f))
            break;
    }
    f.setPixelSize(size);
    QString shown = text;
    if (!fits(text, f)) {
        // At the smallest size the middle gives way; the ends of a number say the most.
        shown = QFontMetrics(f).elidedText(text, Qt::ElideMiddle, contentsRect().width());
    }
    shortened = shown != text;
    // A label that takes the focus keeps a text control, which would tell every new text to a
    // screen reader on its own, a removal and an insert twice over; a read-out tells its text
    // itself (accessible.h). Without the focus policy for the change, the control goes.
    const Qt::FocusPolicy policy = focusPolicy();
    setFocusPolicy(Qt::NoFocus);
    setText(shown);
    if (font() != f)
        setFont(f);
    setFocusPolicy(policy);
    setToolTip(shortened ? (plainTip.isEmpty() ? text : text + u'\n' + plainTip) : plainTip);
}

} // namespace ui
