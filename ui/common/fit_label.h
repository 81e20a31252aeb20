#pragma once

// A one-line label whose text is always readable whole: a text too wide for the label is
// shown in a smaller font, down to a readable minimum, and below that shortened in the middle
// with the whole text on hover. A band of the label (where a decorative line crosses it) can
// be kept clear: the text is then made small enough to pass above it.

#include <QLabel>

namespace ui {

class FitLabel : public QLabel {
    Q_OBJECT
public:
    explicit FitLabel(QWidget* parent);

    // The font for short texts and the smallest pixel size a long text may shrink to.
    void setFitFonts(const QFont& base, int minPixelSize);
    // A rectangle in the label's coordinates that no shown text may touch.
    void setKeepClear(const QRect& band);
    // The tooltip shown while the text is shown whole.
    void setPlainTip(const QString& tip);

    // Shows `text` in the largest font that fits, shortened only at the minimum size.
    void setFittedText(const QString& text);
    bool isShortened() const { return shortened; }

    // Where the label draws `shown` in `font`: aligned in the contents as QLabel aligns it.
    QRect textRect(const QString& shown, const QFont& font) const;

private:
    bool fits(const QString& shown, const QFont& font) const;

    QFont baseFont;
    int minPixels = 1;
    QRect keepClear;
    QString plainTip;
    bool shortened = false;
};

} // namespace ui
