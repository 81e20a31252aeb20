#pragma once

// The tape window "Счет": the list List1 of the tape's lines, shown from the tape's keeper
// (tape/logfile/tape_keeper.h), which holds the tape, "Log.txt" and the run's journal; the
// window asks it for every change and puts what it reports into words. There is one instance
// for the whole run. The program's start loads it once (Form_Load); from then on the tape is
// held by the keeper, whether the window shows or not, and reading it does no I/O. When the
// user closes the window the tape is written to "Log.txt"; lines appended while it is closed
// are kept, and showing it again reads "Log.txt" back first (with what another calculator wrote
// meanwhile), followed by those lines.
//
// The window knows nothing of the main window: what it needs of it (the calculator's display
// taking a line, coming forward, owning a message) is the Calculator the main window gives it,
// and the closedByUser signal. A drag of a line carries the line itself (tape_drag.h).
//
// Its jobs live in files of their own: spisok.cpp builds the window, spisok_log.cpp loads and
// writes the tape (record_words.cpp words what the keeper reports), spisok_clear.cpp clears
// and undoes, spisok_find.cpp finds,
// spisok_output.cpp copies, prints and saves, spisok_drag.cpp is the drag source and
// spisok_keys.cpp routes the keys.

#include "tape/logfile/tape_keeper.h"
#include "tape/model/tape.h"
#include "ui/tape/header_date_time.h"
#include "ui/tape/tape_drag.h"

#include "ui/tape/tape_view.h"
#include <QPoint>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QMenu;
class QAction;
class QTimer;

namespace ui {

class TapeListModel;
class TapeFindLine;

class spisok : public QWidget {
    Q_OBJECT
public:
    explicit spisok(const QString& logPath);
    // Starts the start's work with "Log.txt" (dead runs taken up, the file read, the journal
    // made) before the windows are made; the tape window takes it over.
    static void prepare(const QString& logPath);
    ~spisok() override;

    // The program's start, once: "Log.txt" read into the tape, then, this being the first
    // showing of the run, the start-of-work header. A failure to read or to keep the file is
    // told here.
    void Form_Load();
    // Shows the window; closed by the user since, it reads "Log.txt" back first (no header).
    void showTape();
    // Hidden and shown again around a dialog; shown, it is as showTape.
    void setTapeVisible(bool visible);
    bool isTapeVisible() const { return isVisible(); }

    // Operations other windows use.
    void appendLine(const std::string& line);
    void appendLine(const QString& line);
    void ScrollToNewest();
    std::string currentLine() const { return lines.currentLine(); }
    // The tape as it stands, to read: it changes only through the operations of this window.
    const calc::Tape& tape() const { return lines; }
    // The shut-down's write: a failure asks whether to try again, saying what the run's journal
    // holds; given up, the run's lines stay where the next start finds them. Returns false when
    // lines are lost that the user did not choose to lose (a stop request ended the asking).
    bool writeAtEnd();
    // A stop request (a signal, a logout): the shut-down asks nothing from now on.
    void stopAsking() { askAtEnd = false; }
    // The run ends without its shut-down (the display went away and Qt ends the process):
    // the tape and `endLines` are written without touching a window or telling anything.
    void writeAtLostDisplay(const std::vector<std::string>& endLines);

    const QString& logPath() const { return LogPath; }
    // The run's journal (the file that keeps its lines should it be cut short); empty: none.
    QString journalPath() const;
    // Set by the main window's shut-down: the window's own unload step must not run then.
    void endRun() { ending = true; }

    // What the tape window asks of the calculator, given once by the main window.
    struct Calculator {
        // What a line taken with Enter does: the calculator's display takes it as a drop of
        // the line on it would.
        std::function<void(const std::string& line)> useLine;
        // F6 here, and a character typed in the list: the main window shown and active.
        std::function<void()> showMain;
        // The window a message of the tape belongs to while the tape window is hidden.
        std::function<QWidget*()> messageParent;
    };
    void setCalculator(Calculator given) { calculator = std::move(given); }

    // The outer width, 4330 twips, held by the window's size limits (the height is the user's).
    // Kept by the window itself when it is moved, sized or framed; a window that takes the tape
    // in as a part of its own calls it once it has done so.
    void holdWidth();
    // F6 from the main window: this window shown, active, its list taking the keys.
    void comeForward();

signals:
    // The user closed the window; its lines are written. The main window offers to reopen it.
    void closedByUser();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Handlers.
    void Form_Unload();
    void Form_Resize();
    void Clear_Click();
    // Ctrl+Z and the popup menu's "Вернуть очищенные строки": the latest clearing undone.
    void Restore_Click();
    void sawe_Click();
    void help_Click();
    void List1_KeyPress(int KeyAscii);
    void List1_MouseDown(int Button, int Shift, int X, int Y);
    // Enter on the list: the selected line goes to the calculator's display as a drag of it
    // there would.
    void List1_Enter();
    // F6 here: the main window active.
    void toMainWindow();
    // Shift+F10 or the Menu key: the popup menu, where the mouse would open it.
    void popupFromKeyboard();
    // Ctrl+F: the find line at the bottom of the list, which gives it room while it is open.
    void Find_Open();
    void Find_Close();
    // Enter or F3, and Shift+F3: the next or previous line holding the find line's text,
    // wrapping at the ends; typing finds from the selected line on.
    void Find_Next();
    void Find_Previous();
    void Find_Typed();
    // Ctrl+C: the selected line to the clipboard as plain text; of a number line the number.
    void Copy_Click();
    // Ctrl+P and the popup menu's "Печать...": the print dialog, then the tape as it stands.
    void Print_Click();

    // Drag cursors over the tape window for a drag carrying `line` (none: no tape line).
    Qt::DropAction Form_DragOver(const std::optional<std::string>& line) const;
    Qt::DropAction List1_DragOver(const std::optional<std::string>& line) const;

    TapeView* List1 = nullptr;
    QWidget* Frame1_0 = nullptr;
    QWidget* Image1_0 = nullptr;
    QWidget* Image1_1 = nullptr;
    QMenu* Meny = nullptr;
    QAction* Clear = nullptr;
    QAction* sawe = nullptr;
    QAction* help = nullptr;
    QAction* Restore = nullptr; // shown while a clearing can be undone
    QAction* Print = nullptr;
    TapeFindLine* FindLine = nullptr;

    QString SaveFileName; // the file the tape was saved to last

    void buildMenu();
    void tell(const QString& text);
    QWidget* messageOwner();
    // A failed write is told once in a run; the file keeper says when.
    void tellWrite(const calc::TapeKeeper::Write& written);
    // The tape shown as loaded, then what the load found told: the lines are in before any
    // message, so that a stop request while one is open writes them.
    void loaded(const calc::TapeKeeper::Loaded& found);
    // Shown again after the user closed it: "Log.txt" read back, the lines appended since after.
    void readBack();
    // The line the keyboard and a screen reader start from when nothing is chosen: the newest
    // line of a calculation or a description, above the asterisks that close a result and the
    // run headers (a date line and its "=" rule) written since.
    int entryRow() const;
    // The journal stopped taking the run's lines: told once, at the calculator.
    void tellTrouble();
    // What the start did with dead runs' journals, told once the windows show.
    void tellRecovered();
    // How the tape's keeper closes the part of a run that died: its end-of-work line at the
    // time of its last line, in the user's formats.
    static calc::EndLines deadRunEndLines();
    // The keys of the tape window itself, wherever its focus is; true when taken.
    bool tapeKey(const QKeyEvent* key);
    bool listKey(const QKeyEvent* key);
    // Drags over the list and presses on it, which select a line and start its drag.
    bool listViewportEvent(QEvent* event);
    // The list and, while it is open, the find line below it in the list's room.
    void placeFindLine();
    // Searches from the line on, forwards or backwards; Find_Found selects what it finds.
    void find(std::optional<std::size_t> from, bool forward);
    void Find_Found(std::optional<std::size_t> found);

    Calculator calculator;
    QString LogPath;
    calc::TapeKeeper record; // the tape, "Log.txt", the journal and the clearings
    const calc::Tape& lines = record.tape();
    TapeListModel* model = nullptr;
    bool ending = false;
    bool askAtEnd = true;
    int List1Height = 0; // the list's room, the find line's included while it is open
    std::optional<QPoint> placeWhileHidden; // the frame's place when setTapeVisible hid it
};

} // namespace ui
