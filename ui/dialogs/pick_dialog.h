#pragma once

// What the root dialog koren and the power dialog stepen share: a small topmost tool window
// that stands alone where the lower part of the keypad was while the main window and the tape
// window are hidden, an index box Combo1 that offers "2".."10" and takes no typing (it has no edit
// part), a compute button Picture1 with the picture-button look, and decorative frames. Closing it
// in any way brings both windows back. Each opening builds a fresh dialog that deletes itself on
// close; only one is open at a time. The compute button hands back the picked index; the owner
// computes and closes the dialog.

#include "ui/dialogs/dialogs.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QComboBox;
class QKeyEvent;
class QLabel;

namespace ui {

class PictureButton;
class Painted;

class PickDialog : public QWidget {
    Q_OBJECT
public:
    ~PickDialog() override;

    // The dialog that is open now, if any.
    static PickDialog* openDialog();

    virtual void Form_Load();
    // Shown with the keyboard in Combo1.
    void showActive();

signals:
    // The compute button with the index picked in Combo1.
    void computed(int index);

protected:
    // A dialog for the main window, with its client size in twips.
    PickDialog(QWidget& main, TapeVisibility tape, const QString& name, int widthTwips,
               int heightTwips);

    // The parts both dialogs have, each at its own place (twips).
    void addCombo(int left, int top, int width);
    void addButton(const QString& caption, int left, int top, int width, int height);
    // The index picked in Combo1: one of "2".."10" by construction.
    std::optional<int> pickedIndex() const;
    // The main window and the tape window shown again.
    void showWindows();
    Painted* addFrame(const QString& name, unsigned colour, int lineWidth, int left, int top,
                      int width, int height);
    Painted* addLine(const QString& name, unsigned colour, int lineWidth, int x1, int y1, int x2,
                     int y2);
    QLabel* addLabel(const QString& name, const QString& text, unsigned colour, double points,
                     bool bold, int left, int top, int width, int height);

    // Controls, each named as the program names it (objectName).
    QLabel* Label2 = nullptr;
    QComboBox* Combo1 = nullptr;
    PictureButton* Picture1 = nullptr;
    Painted* Shape1 = nullptr;
    Painted* Shape2 = nullptr;

    // Handlers.
    void Form_Unload();
    void Form_MouseMove(int Button, int Shift, int X, int Y);
    void Combo1_KeyPress(int& KeyAscii);
    virtual void Picture1_Click() = 0;
    void Picture1_MouseDown(int Button, int Shift, int X, int Y);
    void Picture1_MouseMove(int Button, int Shift, int X, int Y);
    void Picture1_MouseUp(int Button, int Shift, int X, int Y);

    // The main window while it exists (tests may destroy it with a dialog open).
    QPointer<QWidget> Main;
    TapeVisibility showTape;

    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Enter computes as the compute button does, Escape closes as the close box does, the
    // arrow keys pick the previous or next index. Returns whether the key was one of them.
    bool dialogKey(const QKeyEvent* key);
    void pickNext(int step);

    bool unloaded = false;
    bool hidWindows = false; // the main and tape windows were hidden at opening
    QPoint mainAt;           // where the main window's frame stood then
};

} // namespace ui
