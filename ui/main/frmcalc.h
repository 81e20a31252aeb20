#pragma once

// The main window. Keys -> engine -> display: a keypad button's mouse-down and mouse-up, or a
// key of the keyboard (seen first through key preview, looked up in the one table of key_map.h
// by Form_KeyDown, Form_KeyPress and Form_KeyUp, and shown as a 100 ms flash that ends by a
// timer), become the engine's press and release of a calc::Key. Every key is taken at once, in
// the order typed, each in full. The engine changes the display text and appends tape lines
// through this window, its host; each change of the display is copied, digit-grouped, into
// lblDubl laid over it. The tape window spisok is docked at the right edge by Timer1 and is
// written to "Log.txt" when this window closes, which ends the program.
//
// One job a file: frmcalc.cpp wires the window and runs its start and end, frmcalc_build.cpp
// builds the controls, frmcalc_host.cpp is the engine's host, frmcalc_keyboard.cpp takes the
// keys, frmcalc_commands.cpp holds the menu and the mouse on the window, frmcalc_dialogs.cpp
// opens the other windows, frmcalc_docking.cpp keeps the tape beside it and
// frmcalc_exchange.cpp takes drops and pastes on the display.

#include "engine/engine.h"
#include "ui/common/fit_label.h"
#include "ui/common/picture_button.h"
#include "ui/main/key_looks.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QTimer;
class QDropEvent;
class QKeyEvent;
class QDragMoveEvent;
class QMimeData;

namespace ui {

namespace accessible {
class Announcer;
}
class DisplayLabel;
class PickDialog;
class spisok;

class frmCalc : public QWidget, private calc::CalcHost {
    Q_OBJECT
public:
    explicit frmCalc(const QString& logPath);
    ~frmCalc() override;

    // Form_Load, then the window shown centred on the screen, the tape docked at its right.
    void start();
    // A stop request (a signal, a logout), at any moment: the shut-down runs, or ends the one
    // under way, without asking anything; the run ends at once.
    void requestStop();
    // Called when the process ends without the shut-down having run (the display connection
    // broke): the tape gets its end lines and is written, with no window touched.
    void writeTapeAtLostDisplay();

protected:
    void closeEvent(QCloseEvent* event) override;
    // Activated again: a result that came meanwhile is said.
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Tests read the engine's state and take the steps no user can take offscreen through it
    // (tests/support/test_seam.h); they find the controls by their names.
    friend class TestSeam;

    calc::Engine engine;

    // Controls, each named as the program names it (objectName).
    QFrame* Shape1 = nullptr;
    DisplayLabel* lblDisplay = nullptr;
    DisplayLabel* lblDubl = nullptr;
    QWidget* Line2 = nullptr;
    // The keypad's buttons by key, and the program's names for them.
    std::array<PictureButton*, calc::KeyCount> keypad{};
    PictureButton* keyButton(calc::Key key) const { return keypad[static_cast<int>(key)]; }
    std::array<PictureButton*, 10> picNumber{};
    std::array<PictureButton*, 5> picOperator{};
    PictureButton* picDecimal = nullptr;
    PictureButton* picCancel = nullptr;
    PictureButton* picCancelEntry = nullptr;
    PictureButton* picPercent = nullptr;
    PictureButton* P = nullptr;
    PictureButton* Picture1 = nullptr;
    PictureButton* Picture2 = nullptr;
    PictureButton* Picture6 = nullptr;
    PictureButton* Picture4 = nullptr;
    std::array<PictureButton*, 2> Picture3{};
    QFrame* Frame1 = nullptr;
    FitLabel* Label1 = nullptr;
    QLineEdit* Text1 = nullptr;
    PictureButton* Picture5 = nullptr;
    QWidget* Line1_0 = nullptr;
    std::array<PictureButton*, 2> Image3{};
    PictureButton* Image5 = nullptr;
    std::array<PictureButton*, 2> Image6{};
    QTimer* Timer1 = nullptr;
    QMenu* Meny = nullptr;
    QAction* help = nullptr;
    QAction* klavishi = nullptr; // "Клавиши": the list of keys
    QAction* proga = nullptr;
    QAction* znaki = nullptr; // checkable: the main keyboard's operators act

    // Window-level state.
    // The description box has the focus: the character keys are its own (Form_KeyPress).
    bool TypingDescription = false;
    // The always-on-top mode chosen with Image6.
    enum class OnTop { NeverChosen, On, Off };
    OnTop OnTopState = OnTop::NeverChosen;

    // Handlers.
    void Form_Load();
    void Form_Unload();
    // Moves the window so that it and the docked tape stand on a screen with this available
    // area (see pairOrigin), and docks the tape.
    void placePair(const QRect& available);
    void Form_MouseDown(int Button, int Shift, int X, int Y);
    void Form_MouseMove(int Button, int Shift, int X, int Y);
    void help_Click();
    void klavishi_Click();
    void proga_Click();
    // The main keyboard's + - * / = act as the keypad's do, or not; the choice is kept.
    void znaki_Click(bool checked);
    // F6: to the tape window, which opens as Image5 opens it when the user had closed it.
    void toTapeWindow();
    void Timer1_Timer();
    // lblDubl shows the display digit-grouped, or steps behind it when the text has no grouping.
    void showGrouped();
    void Image3_Click(int Index);
    void Image5_Click();
    // The tape window shown again, docked, after the user closed it (Image5's work after its
    // wait, and F6's at once).
    void reopenTape();
    void Image6_Click(int Index);
    void Picture1_Click();
    void Picture2_Click();
    void Picture5_MouseDown(int Button, int Shift, int X, int Y);
    void Text1_MouseDown();
    void lblDisplay_Click();
    void releaseTextFocus();

    // The root and power dialogs for the display's text, and the about window.
    void openRoot(const QString& text);
    void openPower(const QString& text);
    // A dialog's computation done: the dialog closes, then a refusal is told.
    void finishDialog(PickDialog* dialog, std::optional<calc::Message> refusal);

    // Keyboard, by the window's key preview; each handler presses the keys that key_map.h
    // gives it. Form_KeyUp returns whether the release pressed a key.
    void Form_KeyDown(const QKeyEvent& key);
    void Form_KeyPress(const QKeyEvent& key);
    bool Form_KeyUp(const QKeyEvent& key);
    // Beside the key table: Ctrl+C / Ctrl+Insert copy the display as its click does, Ctrl+V /
    // Shift+Insert take the clipboard's plain text as a drop from another program, Shift+F10
    // and the Menu key open the popup menu, F1 the help, F6 goes to the tape window. Returns
    // whether the key was taken.
    bool commandKey(const QKeyEvent* key);
    // A keypad key's mouse-down and mouse-up, from its button or from the keyboard.
    void keyDown(calc::Key key);
    void keyUp(calc::Key key, bool clicked);
    // A key's mouse-down and mouse-up, as a click would, its pressed look held for 100 ms.
    void simulatedPress(calc::Key key);
    // This window shown, raised and active.
    void comeForward();

    // Drag and drop onto the display. A drag of a tape line carries the line in its data
    // (tape_drag.h); Line is that line, empty for a drag of the program's own that carries
    // none, and no Line at all for a drag from another program. The drag-over handlers give
    // the cursor: CopyAction the document picture, MoveAction the no-drop picture,
    // IgnoreAction no drop at all.
    void lblDisplay_DragDrop(const std::string& Line);
    void lblDubl_DragDrop(const std::string& Line);
    Qt::DropAction Form_DragOver(const std::optional<std::string>& Line);
    Qt::DropAction lblDisplay_DragOver(const std::string& Line);
    Qt::DropAction lblDubl_DragOver(const std::string& Line) { return lblDisplay_DragOver(Line); }
    // Text from another program, dropped on either label.
    void OLEDragDrop(const QString& text);
    // Ctrl+V and Shift+Insert: the clipboard's text when it reads as one number, as if typed;
    // anything else is refused with a beep and a tooltip at the display, changing nothing.
    void pasteClipboard();
    // Whether dropped data offers plain text; a file's list of addresses alone does not.
    static bool offersPlainText(const QMimeData* data);

    // The engine's host.
    void displayChanged(const std::string& text) override;
    void memoryChanged(const std::string& text) override;
    void appendTapeLine(const std::string& line) override;
    void scrollToNewest() override;
    void showMessage(calc::Message which) override;
    void setKeyLook(calc::Key key, bool pressed) override;
    void holdLooks(int milliseconds) override;

    // Tape top = main top, tape left = main left + main width; the tape holds its width.
    void dockTape();
    void buildControls();
    void buildKeypad();
    void buildSwitches();
    void buildMenu();
    // The tape tied to this window, and, where windows may not place themselves, taken in at
    // its right edge, with the switches that do nothing there shown unavailable.
    void setUpPair();
    // The tape as a part of this window, at its right edge, or as a window of its own again.
    void joinTape();
    void splitTape();
    bool tapeJoined() const;
    void layOutJoined();
    // Whether a widget is one of the calculator's own, not of the tape taken in.
    bool inCalculator(const QWidget* widget) const;
    // The keyboard's focus back on the calculator's part of the window.
    void giveKeysToCalculator();
    QSize CalculatorArea;
    Qt::WindowFlags TapeWindowFlags;
    QPointer<QWidget> CalculatorFocus;
    // The tape line a drag over the window carries (see lblDisplay_DragDrop).
    static std::optional<std::string> draggedLine(const QDropEvent* event);
    void labelDragMove(QDragMoveEvent* event, bool dubl);
    void labelDrop(QDropEvent* event, bool dubl);
    std::vector<PictureButton*> allPictureButtons() const;

    // The display is told to a screen reader once a step is done: a number typed reads as
    // typed (the reader echoes the keys), any other change as a result, which it speaks once,
    // wherever the window's focus is (see frmcalc_host.cpp).
    void tellDisplay();
    // Says a text to a listening screen reader without moving the focus.
    void announce(const QString& text);
    // Keys and clicks in this window end activationRead.
    void watchInput();
    bool displayTellPending = false;
    bool displayTyped = false;  // the pending change is a number being typed
    bool resultOnFocus = false; // a dialog's result, read when the display takes the focus
    // A result that came while another window was active, said when this one is again.
    std::optional<QString> resultOnActivation;
    // Activated, and no key or click in this window since: the screen reader's reading of the
    // focus on activation reads the display as it is by then.
    bool activationRead = false;
    accessible::Announcer* announcer = nullptr;

    std::unique_ptr<spisok> Tape;
    bool unloading = false;
    std::optional<std::string> groupedFrom; // the display text grouped last
    KeyLooks looks{[this](calc::Key key, bool pressed) { keyButton(key)->setPressed(pressed); }};
    // One key through the key tables. Returns whether the key was taken and goes no further.
    bool takeKey(const QKeyEvent& key);
    // The description box's mouse press and its focus coming and going.
    void descriptionEvent(QEvent::Type type);
    // Whether the main keyboard's operators act (chosen in the menu).
    bool mainKeysAct() const;
    // And whether they act for a key now: not while the description box has the focus.
    bool mainKeysHere() const;
    // While they do not, the first of them in a run says at the display where the operators
    // are and where the switch is.
    void operatorHint(const QKeyEvent& key);
    bool MainKeyOperators = false;
    bool operatorHintShown = false;
    bool alreadySeen(const QKeyEvent* key, QWidget* receiver);
    struct KeySeen {
        int type = 0;
        int key = 0;
        quint64 timestamp = 0;
        const QKeyEvent* event = nullptr;
        QPointer<QWidget> receiver;
    };
    KeySeen lastKey;
    // The key-up table acts only on a key whose press this window took while it was active
    // and no box or dialog was open.
    void notePressForKeyUp(calc::Key pressed, const QKeyEvent& key);
    // The keypad key of the press this release ends (the release maps to key, if to any).
    std::optional<calc::Key> takePressForKeyUp(std::optional<calc::Key> key,
                                               const QKeyEvent& release);
    struct KeyUpPress {
        calc::Key key;
        quint32 scanCode = 0;
        quint64 timestamp = 0;
    };
    static bool samePhysicalKey(const KeyUpPress& press, std::optional<calc::Key> key,
                                quint32 scanCode);
    std::vector<KeyUpPress> keyUpPresses;
};

} // namespace ui
