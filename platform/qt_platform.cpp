#include "qt_platform.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSpacerItem>
#include <QStandardPaths>
#include <QTimer>
#include <QTranslator>
#include <QUrl>
#include <QWidget>
#include <QWindow>

namespace platform {

namespace {
Platform* installed = nullptr;
} // namespace

Platform& current()
{
    static QtPlatform desktop;
    return installed ? *installed : desktop;
}

void install(Platform* platform)
{
    installed = platform;
}

void QtPlatform::pause(int milliseconds)
{
    // An event loop with a precise timer: timers and painting go on and no core is burnt. Keys
    // and clicks wait until it ends and then come in the order they were made, so none of them
    // runs inside the step that waits.
    QEventLoop loop;
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

int titleBarWidth(const QString& title, const QFont& font)
{
    QFont bold(font);
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    // The icon on the left and up to three buttons on the right, each about a line and a half.
    return metrics.horizontalAdvance(title) + 6 * metrics.height();
}

void widenForTitle(QMessageBox& box)
{
    // QMessageBox fixes its size from its layout when shown: a spacer across the bottom row
    // is the way to widen it.
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    grid->addItem(new QSpacerItem(titleBarWidth(box.windowTitle(), box.font()), 0,
                                  QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

void QtPlatform::messageBox(QWidget* parent, const QString& text, const QString& title, Icon icon)
{
    QMessageBox box(parent);
    box.setWindowTitle(title.isEmpty() && parent == nullptr ? QString(" ") : title);
    box.setText(text);
    switch (icon) {
    case Icon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case Icon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case Icon::Exclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case Icon::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    }
    box.setStandardButtons(QMessageBox::Ok);
    widenForTitle(box);
    box.exec();
}

SaveChoice QtPlatform::saveFileName(QWidget* parent, const QString& title, const QString& folder,
                                    const QString& fileName, const QStringList& types,
                                    const QString& defaultSuffix)
{
    QFileDialog dialog(parent, title, folder);
    dialog.setNameFilters(types);
    if (!types.isEmpty())
        dialog.selectNameFilter(types.constFirst());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(defaultSuffix);
    // The file is replaced without a question, as the tape's save always did.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.selectFile(fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return {dialog.selectedFiles().constFirst(),
            static_cast<int>(std::max<qsizetype>(0, types.indexOf(dialog.selectedNameFilter())))};
}

bool QtPlatform::printDialog(QWidget* parent, QPrinter& printer)
{
    // Printing to a PDF file is one of the dialog's own choices.
    QPrintDialog dialog(&printer, parent);
    // The tape is printed whole.
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    return dialog.exec() == QDialog::Accepted;
}

QString QtPlatform::desktopFolder()
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (!desktop.isEmpty() && QDir(desktop).exists())
        return desktop;
    return QDir::homePath();
}

void QtPlatform::setClipboardText(const QString& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}

std::optional<QString> QtPlatform::clipboardPlainText()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!offersPlainText(data))
        return std::nullopt;
    return data->text();
}

bool offersPlainText(const QMimeData* data)
{
    return data && (data->hasFormat("text/plain") || data->hasFormat("text/plain;charset=utf-8"));
}

bool loadQtRussian()
{
    static QTranslator* loaded = nullptr;
    if (loaded)
        return true;
    auto* translator = new QTranslator(QCoreApplication::instance());
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(QStringLiteral("qtbase_ru"), folder) ||
        !QCoreApplication::installTranslator(translator)) {
        qWarning("Qt's Russian texts (qtbase_ru.qm) are not in %s: its dialogs speak English",
                 qUtf8Printable(folder));
        delete translator;
        return false;
    }
    loaded = translator;
    return true;
}

void QtPlatform::openUrl(const QUrl& url)
{
    QDesktopServices::openUrl(url);
}

bool QtPlatform::startProgram(const QString& program)
{
    return QProcess::startDetached(program, {});
}

void QtPlatform::beep()
{
    QApplication::beep();
}

void applyTopmostFlag(QWidget* window, bool topmost)
{
    if (!window)
        return;
    const bool visible = window->isVisible();
    const QPoint where = window->pos();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
    if (visible) {
        window->move(where);
        window->show();
    }
}

void QtPlatform::setTopmost(QWidget* window, bool topmost)
{
    // Where the flag has no effect, it would only recreate the window, which the compositor
    // then places afresh.
    if (placesWindows())
        applyTopmostFlag(window, topmost);
}

bool QtPlatform::placesWindows()
{
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void makeTransientFor(QWidget* window, QWidget* owner)
{
    if (!window || !owner)
        return;
    window->winId();
    owner->winId();
    window->windowHandle()->setTransientParent(owner->windowHandle());
}

QWidget* QtPlatform::activeWindow()
{
    return QApplication::activeWindow();
}

bool QtPlatform::assistiveTechnologyActive()
{
    return QAccessible::isActive();
}

void QtPlatform::tellAssistiveTechnology(QAccessibleEvent* event)
{
    QAccessible::updateAccessibility(event);
}

} // namespace platform
