// The windows the main window opens: the root and power dialogs from their keys when the
// display is not 0, with the result or refusal they end in, and the about window.

#include "ui/main/frmcalc.h"

#include "engine/numtext.h"
#include "ui/common/accessible.h"
#include "ui/dialogs/pick_dialog.h"
#include "ui/main/display_label.h"

namespace ui {

namespace {

// The root and power dialogs open on a number other than 0.
bool opensDialog(const std::string& display)
{
    const std::optional<double> value = calc::ReadNumber(display);
    return value && *value != 0;
}

} // namespace

void frmCalc::proga_Click()
{
    if (openAbout)
        openAbout();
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
    if (opensDialog(engine.display()) && openRoot)
        openRoot(QString::fromStdString(engine.display()));
}

void frmCalc::Picture2_Click()
{
    if (opensDialog(engine.display()) && openPower)
        openPower(QString::fromStdString(engine.display()));
}

} // namespace ui
