// The desktop platform's clipboard read for a paste: plain text up to a size, the size known
// before the text is decoded.

#include "platform/qt_platform.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

TEST(ClipboardRead, PlainTextUpToTheLimit)
{
    platform::QtPlatform desktop;
    QClipboard* clipboard = QGuiApplication::clipboard();

    clipboard->setText(QString::fromUtf8("1\u202F234,5"));
    EXPECT_EQ(desktop.clipboardPlainText(1024), QString::fromUtf8("1\u202F234,5"));
    // Seven characters but nine bytes: the limit counts bytes.
    EXPECT_EQ(desktop.clipboardPlainText(9), QString::fromUtf8("1\u202F234,5"));
    EXPECT_EQ(desktop.clipboardPlainText(8), std::nullopt);

    clipboard->setText(QString(64 * 1024 + 1, '7'));
    EXPECT_EQ(desktop.clipboardPlainText(64 * 1024), std::nullopt);

    // A copied file offers only its uri list: no plain text.
    auto* file = new QMimeData;
    file->setUrls({QUrl::fromLocalFile("/tmp/12.txt")});
    clipboard->setMimeData(file);
    EXPECT_EQ(desktop.clipboardPlainText(1024), std::nullopt);
    clipboard->clear();
}

} // namespace
