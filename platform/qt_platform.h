#pragma once

#include "platform/platform.h"

#include <QFileIconProvider>
#include <QResizeEvent>
#include <QShowEvent>

class QFont;
class QMessageBox;

namespace platform {

// The width a window's title bar needs to show `title` whole: the title in a bold title font,
// and room for the window's icon and buttons.
int titleBarWidth(const QString& title, const QFont& font);
// Widens a message box, which sizes itself to its text, to at least its title bar's width.
void widenForTitle(QMessageBox& box);

// A dialog shown again at its new size after it has grown or shrunk itself: moved onto the
// screen as far as it went off, and made smaller first where it is larger than the screen.
void keepOnScreenAfterResize(QWidget* window);

// A box or dialog that, once its size is known, stands over the window it belongs to and
// wholly on the screen (placed before the window system shows it, so it never jumps), and
// stays on the screen when it grows.
template <class Dialog> class OnScreen : public Dialog {
public:
    using Dialog::Dialog;

protected:
    void showEvent(QShowEvent* event) override
    {
        Dialog::showEvent(event);
        keepOnScreen(this, this->parentWidget());
    }
    void resizeEvent(QResizeEvent* event) override
    {
        Dialog::resizeEvent(event);
        if (this->isVisible())
            keepOnScreenAfterResize(this);
    }
};

// The file icons and types of our file dialogs, told from the file system's record of a file
// (folder or not, its name's extension), never from its content.
class NoPeekFileIcons : public QFileIconProvider {
public:
    NoPeekFileIcons();
    QIcon icon(IconType type) const override;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;
};

// The desktop implementation over Qt.
class QtPlatform : public Platform {
public:
    void pause(int milliseconds) override;
    void messageBox(QWidget* parent, const QString& text, const QString& title, Icon icon) override;
    void notice(QWidget* parent, const QString& text, const QString& title, Icon icon) override;
    bool retryBox(QWidget* parent, const QString& text, const QString& title, Icon icon) override;
    SaveChoice saveFileName(QWidget* parent, const QString& title, const QString& folder,
                            const QString& fileName, const QStringList& types,
                            const QString& defaultSuffix) override;
    bool printDialog(QWidget* parent, QPrinter& printer) override;
    QString desktopFolder() override;
    void setClipboardText(const QString& text) override;
    std::optional<QString> clipboardPlainText(qsizetype maxBytes) override;
    void openUrl(const QUrl& url) override;
    bool startProgram(const QString& program) override;
    void beep() override;
    void setTopmost(QWidget* window, bool topmost) override;
    QWidget* activeWindow() override;
    Placement placement() override;
    bool assistiveTechnologyActive() override;
    void tellAssistiveTechnology(QAccessibleEvent* event) override;
};

} // namespace platform
