#pragma once

// The thin layer between the windows and the desktop: waits, modal message boxes, the save
// dialog, folders, the clipboard, opening addresses, the beep, topmost state and the active
// window. The windows call it through current(); tests install a fake that answers the
// modal parts, so no test ever blocks on a window of its own.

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

    // Whether a window may place itself and keep itself above others. An X window may; a
    // native Wayland window is placed and stacked by the compositor alone.
    virtual bool placesWindows() = 0;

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
// Makes a window a transient child of its owner, for a compositor that places windows itself:
// it centres the child on the owner and keeps it above.
void makeTransientFor(QWidget* window, QWidget* owner);
// Fixes a top-level window's width, its height still the user's down to minimumHeight, where
// the compositor places windows: a tiling one lets a window float at its own size only when the
// limits it is told before the window first shows fix one side. Elsewhere nothing changes, the
// window holding its width by itself.
void fixWidthWhereCompositorPlaces(QWidget* window, int width, int minimumHeight);
// Installs another platform (tests); nullptr goes back to the desktop one.
void install(Platform* platform);

} // namespace platform
