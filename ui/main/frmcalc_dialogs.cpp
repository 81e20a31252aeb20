// The windows the main window opens: the root and power dialogs from their keys when the
// display is not 0, with the result or refusal they end in, and the about window.

#include "ui/main/frmcalc.h"

#include "engine/numtext.h"
#include "ui/about/about.h"
#include "ui/common/accessible.h"
#include "ui/dialogs/dialogs.h"
#include "ui/dialogs/pick_dialog.h"
#include "ui/main/display_label.h"
#include "ui/tape/spisok.h"

namespace ui {

namespace {

// The root and power dialogs open on a number other than 0.
bool opensDialog(const std::string& display)
{
    const std::optional<double> value = calc::ReadNumber(display);
    return value && *value != 0;
}

// A dialog hides and shows the tape window with the main window.
TapeVisibility visibilityOf(spisok& tape)
{
    return [&tape](bool visible) { tape.setTapeVisible(visible); };
}

} // namespace

void frmCalc::proga_Click()
{
    showAbout(this);
}

void frmCalc::openRoot(const QString& text)
{
    PickDialog* d = showRootDialog(*this, visibilityOf(*Tape), text);
    connect(d, &PickDialog::computed, this,
            [this, d](int index) { finishDialog(d, engine.root(index)); });
}

void frmCalc::openPower(const QString& text)
{
    PickDialog* d = showPowerDialog(*this, visibilityOf(*Tape), text);
    connect(d, &PickDialog::computed, this,
            [this, d](int exponent) { finishDialog(d, engine.power(exponent)); });
}

void frmCalc::finishDialog(PickDialog* dialog, std::optional<calc::Message> refusal)
{
    dialog->close();
    if (refusal) {
        showMessage(*refusal);
        return;
    }
    // The result came while the dialog had the focus, where a screen reader does not speak a
    // change of the display: the display takes the focus and tells it then.
    if (!accessible::screenReaderActive())
        return;
    resultOnFocus = true;
    lblDisplay->setFocus(Qt::OtherFocusReason);
}

void frmCalc::Picture1_Click()
{
    if (opensDialog(engine.display()))
        openRoot(QString::fromStdString(engine.display()));
}

void frmCalc::Picture2_Click()
{
    if (opensDialog(engine.display()))
        openPower(QString::fromStdString(engine.display()));
}

} // namespace ui
