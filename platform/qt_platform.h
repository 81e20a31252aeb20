#pragma once

#include "platform.h"

namespace platform {

// The desktop implementation over Qt.
class QtPlatform : public Platform {
public:
    void pause(int milliseconds) override;
    void messageBox(QWidget* parent, const QString& text, const QString& title, Icon icon) override;
    QString saveFileName(QWidget* parent, const QString& title, const QString& folder,
                         const QString& fileName, const QString& filter,
                         const QString& defaultSuffix) override;
    QString desktopFolder() override;
    void setClipboardText(const QString& text) override;
    void openUrl(const QUrl& url) override;
    bool startProgram(const QString& program) override;
    void beep() override;
    void setTopmost(QWidget* window, bool topmost) override;
    QWidget* activeWindow() override;
    bool placesWindows() override;
};

} // namespace platform
