#pragma once

// The tape window "Счет": the list List1 of the tape's lines over the window-free tape model,
// persisted in "Log.txt". There is one instance for the whole run. When the user closes it,
// it writes "Log.txt" and unloads its lines; any later use by another window (append a line,
// read the current line, scroll, write) loads it again hidden first, which reads "Log.txt"
// back, so no line is ever lost.

#include "tape/logfile/keeper.h"
#include "tape/model/tape.h"

#include "tape_view.h"
#include <QPoint>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QMenu;
class QAction;
class QLabel;
class QTimer;
class QLocale;
class QDateTime;

namespace ui {

class TapeListModel;
class TapeFindLine;

class spisok : public QWidget {
    Q_OBJECT
public:
    explicit spisok(const QString& logPath);
    // Starts reading "Log.txt" before the windows are made; the tape window takes it over.
    static void readAhead(const QString& logPath);
    ~spisok() override;

    // The main window and its tape button Image5: while Image5 is hidden, loading is the
    // first showing of this run and writes the start-of-work header.
    void setMainWindow(QWidget* main, QWidget* image5);

    // Operations other windows use; each loads the window hidden first when it is closed.
    void appendLine(const std::string& line);
    void appendLine(const QString& line);
    void ScrollToNewest();
    std::string currentLine();
    bool isTapeVisible();
    void showTape();
    void setTapeVisible(bool visible);
    calc::Tape& tape();
    // Writes the tape to "Log.txt"; a failure is told to the user once and leaves the old
    // file as it was. Returns whether the tape is stored.
    bool writeLog();
    // The shut-down's write: a failure asks whether to try again; given up, the run's lines stay
    // in its journal for the next start. Returns whether the tape is stored.
    bool writeAtEnd();
    // The run ends without its shut-down (the display went away and Qt ends the process):
    // the tape and `endLines` are written without touching a window or telling anything.
    void writeAtLostDisplay(const std::vector<std::string>& endLines);

    bool isLoaded() const { return loaded; }
    // The keeper of "Log.txt" and of the run's journal (tests and benchmarks look at it).
    calc::LogKeeper& keeper() { return logFile; }
    const QString& logPath() const { return LogPath; }
    // Set by the main window's shut-down: the window's own unload step must not run then.
    void endRun() { ending = true; }

    void Form_Load();
    void Form_Unload();
    void Form_Resize();
    void Timer1_Timer();
    void Clear_Click();
    // Ctrl+Z and the popup menu's "Вернуть очищенные строки": the latest clearing undone.
    void Restore_Click();
    void sawe_Click();
    void help_Click();
    void List1_KeyPress(int KeyAscii);
    void List1_MouseDown(int Button, int Shift, int X, int Y);
    // Enter on the list: the selected line is used as a drag of it onto lblDisplay would be.
    void List1_Enter();
    // F6 from the main window: this window shown, active, its list taking the keys.
    void comeForward();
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
    // What a tape line dragged onto lblDisplay does, given by the main window.
    std::function<void()> useLine;
    // A key typed here that is not the tape window's own, offered to the main window, which
    // takes a key of the calculator (and comes forward); returns whether it took it.
    std::function<bool(const QKeyEvent&)> passKey;

    TapeView* List1 = nullptr;
    QWidget* Frame1_0 = nullptr;
    QWidget* Image1_0 = nullptr;
    QWidget* Image1_1 = nullptr;
    QTimer* Timer1 = nullptr;
    QMenu* Meny = nullptr;
    QAction* Clear = nullptr;
    QAction* sawe = nullptr;
    QAction* help = nullptr;
    QAction* Restore = nullptr; // shown while a clearing can be undone
    QAction* Print = nullptr;
    TapeFindLine* FindLine = nullptr;

    QString InitDir;
    QString SaveFileName;

    // Loads the window hidden when the user has closed it (reads "Log.txt" back).
    void ensureLoaded();

    // Drag cursors over the tape window: Form_DragOver and List1_DragOver.
    Qt::DropAction Form_DragOver(QObject* source);
    Qt::DropAction List1_DragOver(QObject* source);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void tell(const QString& text);
    // A failed write is told once in a run; the file keeper says when.
    void tellWrite(const calc::LogKeeper::Write& written);
    // The load steps after the lines are in: the header on the first showing, scrolling, and
    // the width timer.
    void loadTail();
    // The keys of the tape window itself, wherever its focus is; true when taken.
    bool tapeKey(const QKeyEvent* key);
    // The list and, while it is open, the find line below it in the list's room.
    void placeFindLine();
    // Searches from the line on, forwards or backwards; Find_Found selects what it finds.
    void find(std::optional<std::size_t> from, bool forward);
    void Find_Found(std::optional<std::size_t> found);

    QString LogPath;
    calc::Tape lines;
    TapeListModel* model = nullptr;
    QWidget* mainWindow = nullptr;
    QWidget* Image5 = nullptr;
    bool loaded = false;
    bool ending = false;
    int List1Height = 0; // the list's room, the find line's included while it is open
    std::optional<QPoint> placeWhileHidden; // the frame's place when setTapeVisible hid it
    calc::LogKeeper logFile;                // decides what happens to "Log.txt"
    // Every clearing of this run, latest last: the lines it removed and the start-of-work line
    // it wrote. They outlive an unload of the window, so an undo is possible until the run ends.
    struct Clearing {
        calc::TapeLines lines;
        std::string startLine;
    };
    std::vector<Clearing> clearings;
};

// Date and time texts for the header lines, in the user's locale (short date, time with
// seconds), written with the digits 0-9 and only signs "Log.txt" can hold.
std::pair<std::string, std::string> headerDateTime();
std::pair<std::string, std::string> headerDateTime(const QLocale& locale, const QDateTime& now);

// The largest tape line a drag hands to other programs; a longer one goes without its text
// (the program's own display reads the tape's current line, whole).
constexpr std::size_t MaxDragLineBytes = 64 * 1024;

} // namespace ui
