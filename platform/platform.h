#pragma once

// The thin layer between the windows and the desktop: waits, modal message boxes, the save
// dialog, folders, the clipboard, opening addresses, the beep, topmost state and the active
// window. The windows call it through current(); tests install a fake that answers the
// modal parts, so no test ever blocks on a window of its own.

#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>

class QAccessibleEvent;
class QMimeData;
class QPrinter;
class QWidget;
class QUrl;

namespace platform {

enum class Icon { None, Information, Exclamation, Critical };

// Who decides where a window stands and which window stays above which.
enum class Placement {
    // The program: on X, with a window manager that puts a window where the program asks.
    Program,
    // The compositor alone: a native Wayland window, which may not place itself or ask to stay
    // above others.
    Compositor,
    // X through a Wayland compositor whose own X window manager puts every window where it
    // likes (sway's and weston's), whatever the program asks.
    WindowManager,
};

// What the save dialog hands back: the chosen path (empty on cancel) and the index of the
// chosen file type in the list it was given.
struct SaveChoice {
    QString path;
    int type = 0;
};

class Platform {
public:
    virtual ~Platform() = default;

    // Waits the given time while delivering window events (timers keep ticking); keys and
    // clicks made meanwhile are held back and delivered after it, in order.
    virtual void pause(int milliseconds) = 0;

    // A modal message box with one OK button; returns when it is closed.
    virtual void messageBox(QWidget* parent, const QString& text, const QString& title,
                            Icon icon) = 0;

    // A message box with one OK button that neither waits nor takes the keyboard: what is typed
    // goes on to the window it was typed in, and the box stays until the user closes it.
    virtual void notice(QWidget* parent, const QString& text, const QString& title, Icon icon) = 0;

    // A modal message box with the buttons "Повторить" and "Отмена"; true when the user
    // chose to try again.
    virtual bool retryBox(QWidget* parent, const QString& text, const QString& title,
                          Icon icon) = 0;

    // The save-file dialog with its file types ("Текстовые файлы (*.txt)" and the like), the
    // first one chosen when it opens.
    virtual SaveChoice saveFileName(QWidget* parent, const QString& title, const QString& folder,
                                    const QString& fileName, const QStringList& types,
                                    const QString& defaultSuffix) = 0;

    // The print dialog on the printer; returns whether the user chose to print (to a printer or
    // a PDF file, as the printer is then set).
    virtual bool printDialog(QWidget* parent, QPrinter& printer) = 0;

    // The user's desktop folder, or the home folder where there is none.
    virtual QString desktopFolder() = 0;

    virtual void setClipboardText(const QString& text) = 0;
    // The clipboard's text when it offers plain text (see offersPlainText) of at most maxBytes
    // bytes, otherwise nothing. The size is known before any of the text is decoded, so a huge
    // clipboard costs no more than its transfer.
    virtual std::optional<QString> clipboardPlainText(qsizetype maxBytes) = 0;
    virtual void openUrl(const QUrl& url) = 0;
    virtual bool startProgram(const QString& program) = 0;
    virtual void beep() = 0;

    // Keeps a top-level window above all others, or stops doing so.
    virtual void setTopmost(QWidget* window, bool topmost) = 0;
    virtual QWidget* activeWindow() = 0;

    // Who places the windows of this run.
    virtual Placement placement() = 0;
    // Whether a window may place itself and keep itself above others.
    bool placesWindows() { return placement() == Placement::Program; }

    // Whether assistive technology (a screen reader) is listening to the program, as Qt
    // reports it.
    virtual bool assistiveTechnologyActive() = 0;
    // Tells it a change (a new text, a new row, a state), as Qt passes events on to it.
    virtual void tellAssistiveTechnology(QAccessibleEvent* event) = 0;
};

Platform& current();

// Whether data from another program offers plain text. A file's uri list alone does not,
// though QMimeData::hasText counts it as text.
bool offersPlainText(const QMimeData* data);

// Loads Qt's own Russian texts (the file dialog, the edit menus, the message boxes' buttons)
// whatever the locale: every text of the program is Russian. Call it before the first window;
// returns false, after a warning, when Qt's translations are not installed.
bool loadQtRussian();

// Sets or clears a window's stay-on-top flag. The flag recreates the native window, which
// hides it: a shown window is shown again where it was.
void applyTopmostFlag(QWidget* window, bool topmost);
// Makes a window a transient child of its owner. The window manager or compositor then treats
// it as a part of the owner: it keeps it above the owner, minimises and restores it with the
// owner and takes it along to another workspace; one that places windows itself centres it on
// the owner. A window manager ties them only once it manages the owner: a window shown before
// its owner was is tied again by a second call once the owner shows.
void makeTransientFor(QWidget* window, QWidget* owner);
// Fixes a top-level window's width, its height still the user's down to minimumHeight, where
// the compositor places windows: a tiling one lets a window float at its own size only when the
// limits it is told before the window first shows fix one side. Elsewhere nothing changes, the
// window holding its width by itself.
void fixWidthWhereCompositorPlaces(QWidget* window, int width, int minimumHeight);
// Where a window of this frame size stands: centred over `over` (the frame of the window it
// belongs to, or a screen's area), then moved wholly into `available`. One larger than
// `available` keeps its top left corner inside, so that its title bar stays on the screen.
QRect placeOnScreen(const QRect& over, const QSize& frame, const QRect& available);
// Where keepOnScreen centres a window.
enum class Centre { OverWindow, OnScreen };
// Places a top-level window about to show, its size known: centred over the window `over`
// belongs to (or on that window's screen), wholly on that screen with the frame a window
// manager adds. A window larger than the screen is made smaller first where it can be: a
// message box's text then scrolls, a dialog shrinks down to its least size.
void keepOnScreen(QWidget* window, const QWidget* over, Centre centre = Centre::OverWindow);

// Puts a shown top-level window's frame back at frameAt, where it stood before it was hidden.
// A window manager may map a re-shown window elsewhere (a title bar higher, or its frame where
// the program gave the window's inside) without always telling the program: while it handles
// the window, where the window really stands is asked of the window system, and the window is
// moved again when it is not there.
void putBack(QWidget* window, QPoint frameAt);
// Installs another platform (tests); nullptr goes back to the desktop one.
void install(Platform* platform);

} // namespace platform
