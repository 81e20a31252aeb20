// Keys typed faster than any flash: long sequences arrive all at once, as from a fast typist, a
// barcode reader or a typing tool, and each key is taken once, in order, and in full. The window
// must end where the engine alone ends for the same keys, with no stack or memory piling up.

#include "fake_platform.h"
#include "key_bursts.h"
#include "main_window_fixture.h"
#include "ui/main/display_label.h"
#include "ui/main/frmcalc.h"
#include "window_helpers.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

using ui::frmCalc;

namespace {

// The key event a keyboard sends for a key of the sequences.
std::pair<Qt::Key, QString> KeyOf(char c)
{
    switch (c) {
    case ',':
        return {Qt::Key_Comma, ","};
    case '/':
        return {Qt::Key_Slash, "/"};
    case '+':
        return {Qt::Key_Plus, "+"};
    case '*':
        return {Qt::Key_Asterisk, "*"};
    case '-':
        return {Qt::Key_Minus, "-"};
    case '=':
        return {Qt::Key_Return, "\r"};
    case '<':
        return {Qt::Key_Backspace, "\b"};
    case 'E':
        return {Qt::Key_Delete, ""};
    case 'C':
        return {Qt::Key_Escape, "\x1b"};
    default:
        return {static_cast<Qt::Key>(Qt::Key_0 + (c - '0')), QString(QChar(c))};
    }
}

std::size_t residentBytes()
{
    QFile statm("/proc/self/statm");
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toULongLong() * 4096 : 0;
}

class KeyBurst : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        startRun();
        activate(w.get());
        linesBefore = tape->tape().size();
    }

    // Queues every key's press and release before any of them is taken.
    void post(std::string_view keys)
    {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : w.get();
        for (const char c : keys) {
            const auto [key, text] = KeyOf(c);
            const Qt::KeyboardModifiers mods = std::string_view("/+*-").find(c) != std::string::npos
                                                   ? Qt::KeypadModifier
                                                   : Qt::NoModifier;
            QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, mods, text));
            QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, mods, text));
        }
    }
    // The lines this run added to the tape.
    QStringList newLines() { return tapeLines(*w).mid(static_cast<qsizetype>(linesBefore)); }

    std::size_t linesBefore = 0;
};

QStringList Texts(const std::vector<std::string>& lines)
{
    QStringList out;
    for (const std::string& line : lines)
        out << QString::fromStdString(line);
    return out;
}

// State: a fresh main window, active. Action: thousands of keys queued at once, with no delay
// between them. Expected: the display and the tape's new lines are what the engine gives for
// the same keys pressed one after another.
TEST_F(KeyBurst, LongSequencesTypedWithNoDelayEndWhereTheEngineEnds)
{
    for (const unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const std::string keys = calc::test::QuietKeys(3000, seed);
        calc::test::Calc alone;
        alone.keys(keys);
        const QStringList expected = Texts(alone.host.tape);
        linesBefore = tapeWindow(w)->tape().size();

        post(keys);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return static_cast<qsizetype>(tapeWindow(w)->tape().size() - linesBefore) >=
                       expected.size();
            },
            60000));
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(engine(w).display(), alone.engine.display());
        EXPECT_EQ(controls(w).lblDisplay->displayText().toStdString(), alone.engine.display());
        EXPECT_EQ(newLines(), expected);
        EXPECT_TRUE(fake.messages.empty());
        ASSERT_TRUE(flashesEnded(*w));
    }
}

// State: a fresh main window. Action: 100,000 keys queued in bursts of 10,000. Expected: the
// program takes them all; the stack of a key's step never grows with the keys before it, and
// memory grows only by what the tape holds.
TEST_F(KeyBurst, AHundredThousandKeysKeepStackAndMemoryBounded)
{
    const std::string keys = calc::test::QuietKeys(100000, 7);
    calc::test::Calc alone;
    alone.keys(keys);

    char base = 0;
    std::uintptr_t deepest = reinterpret_cast<std::uintptr_t>(&base);
    for (ui::PictureButton* b : controls(w).keypad()) {
        QObject::connect(b, &ui::PictureButton::pressedChanged, w.get(), [&deepest](bool) {
            char probe = 0;
            deepest = std::min(deepest, reinterpret_cast<std::uintptr_t>(&probe));
        });
    }
    const std::size_t before = residentBytes();
    for (std::size_t at = 0; at < keys.size(); at += 10000) {
        post(std::string_view(keys).substr(at, 10000));
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    const std::size_t after = residentBytes();

    EXPECT_EQ(engine(w).display(), alone.engine.display());
    EXPECT_EQ(tapeWindow(w)->tape().size() - linesBefore, alone.host.tape.size());
    const std::uintptr_t depth = reinterpret_cast<std::uintptr_t>(&base) - deepest;
    EXPECT_LT(depth, 256u * 1024) << "bytes of stack under the test's frame";
    // AddressSanitizer keeps up to 256 MiB of freed memory in quarantine.
#if defined(__SANITIZE_ADDRESS__)
    constexpr std::size_t allowed = 1024u * 1024 * 1024;
#else
    constexpr std::size_t allowed = 256u * 1024 * 1024;
#endif
    EXPECT_LT(after - std::min(after, before), allowed)
        << "bytes of memory gained for " << alone.host.tape.size() << " tape lines";
}

} // namespace
