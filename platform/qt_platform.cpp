#include "platform/qt_platform.h"

#include "platform/x11.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QMimeDatabase>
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

#include <algorithm>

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

namespace {

// Qt names a window whose title is empty after the application, so on X the names it gave
// the window are emptied again once the window is shown.
class EmptyTitle : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType())
            clearNames(static_cast<QWidget*>(watched));
        return false;
    }

private:
    static void clearNames(QWidget* window)
    {
        if (window->windowHandle() && window->windowTitle().isEmpty())
            x11::clearTitle(window->windowHandle()->winId());
    }
};

// A box whose title is empty shows an empty title bar, not the program's name. Only on X can
// the names Qt gives the window be emptied; elsewhere (Wayland) the title is a blank.
void setBoxTitle(QMessageBox& box, const QString& title, QWidget* parent)
{
    const bool onX = QGuiApplication::platformName() == QLatin1String("xcb");
    box.setWindowTitle(title.isEmpty() && (parent == nullptr || !onX) ? QString(" ") : title);
    if (box.windowTitle().isEmpty())
        box.installEventFilter(new EmptyTitle(&box));
}

void setBoxIcon(QMessageBox& box, Icon icon)
{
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
}

} // namespace

void QtPlatform::messageBox(QWidget* parent, const QString& text, const QString& title, Icon icon)
{
    OnScreen<QMessageBox> box(parent);
    setBoxTitle(box, title, parent);
    box.setText(text);
    setBoxIcon(box, icon);
    box.setStandardButtons(QMessageBox::Ok);
    widenForTitle(box);
    box.exec();
}

void QtPlatform::notice(QWidget* parent, const QString& text, const QString& title, Icon icon)
{
    auto* box = new OnScreen<QMessageBox>(parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setAttribute(Qt::WA_ShowWithoutActivating);
    box->setWindowModality(Qt::NonModal);
    setBoxTitle(*box, title, parent);
    box->setText(text);
    setBoxIcon(*box, icon);
    box->setStandardButtons(QMessageBox::Ok);
    // Its button takes no keys typed for the calculator: only a click, or Tab to it first.
    box->button(QMessageBox::Ok)->setFocusPolicy(Qt::NoFocus);
    widenForTitle(*box);
    box->show();
}

bool QtPlatform::retryBox(QWidget* parent, const QString& text, const QString& title, Icon icon)
{
    OnScreen<QMessageBox> box(parent);
    setBoxTitle(box, title, parent);
    box.setText(text);
    setBoxIcon(box, icon);
    QPushButton* retry = box.addButton(QString::fromUtf8("Повторить"), QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QString::fromUtf8("Отмена"), QMessageBox::RejectRole);
    box.setDefaultButton(retry);
    box.setEscapeButton(cancel);
    widenForTitle(box);
    box.exec();
    return box.clickedButton() == retry;
}

NoPeekFileIcons::NoPeekFileIcons() = default;

QIcon NoPeekFileIcons::icon(IconType type) const
{
    return QFileIconProvider::icon(type);
}

QIcon NoPeekFileIcons::icon(const QFileInfo& info) const
{
    // The kind from the file system's own record only: reading a file to know its type hangs
    // on /proc/kmsg, a pipe or a device that never answers.
    return icon(info.isDir() ? Folder : File);
}

QString NoPeekFileIcons::type(const QFileInfo& info) const
{
    if (info.isDir())
        return QFileIconProvider::type(info);
    return QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension).comment();
}

namespace {

NoPeekFileIcons* noPeekFileIcons()
{
    static NoPeekFileIcons* icons = new NoPeekFileIcons;
    return icons;
}

// A save dialog of Qt's own that never reads a file it lists.
void keepFromReadingFiles(QFileDialog& dialog)
{
    dialog.setIconProvider(noPeekFileIcons());
}

} // namespace

SaveChoice QtPlatform::saveFileName(QWidget* parent, const QString& title, const QString& folder,
                                    const QString& fileName, const QStringList& types,
                                    const QString& defaultSuffix)
{
    OnScreen<QFileDialog> dialog(parent, title, folder);
    keepFromReadingFiles(dialog);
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
    OnScreen<QPrintDialog> dialog(&printer, parent);
    // The tape is printed whole.
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    // The file field completes from the file system by reading what it lists on the window's
    // thread (a path under /proc can hang it for good), and its browse button opens a file
    // dialog that does the same: no completion, and the browse button opens ours.
    if (auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("filename"))) {
        field->setCompleter(nullptr);
        if (auto* browse = dialog.findChild<QAbstractButton*>(QStringLiteral("fileBrowser"))) {
            QObject::disconnect(browse, &QAbstractButton::clicked, nullptr, nullptr);
            QObject::connect(browse, &QAbstractButton::clicked, &dialog, [this, &dialog, field] {
                const QFileInfo now(field->text());
                const QString chosen =
                    saveFileName(&dialog, dialog.windowTitle(), now.absolutePath(), now.fileName(),
                                 {QStringLiteral("PDF (*.pdf)")}, "pdf")
                        .path;
                if (!chosen.isEmpty())
                    field->setText(QDir::toNativeSeparators(chosen));
            });
        }
    }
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

std::optional<QString> QtPlatform::clipboardPlainText(qsizetype maxBytes)
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!offersPlainText(data))
        return std::nullopt;
    // The bytes as their owner offers them: the UTF-8 form where there is one.
    const QString utf8 = QStringLiteral("text/plain;charset=utf-8");
    const QByteArray bytes =
        data->data(data->hasFormat(utf8) ? utf8 : QStringLiteral("text/plain"));
    if (bytes.size() > maxBytes)
        return std::nullopt;
    return QString::fromUtf8(bytes);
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
