// The about window: what shows at opening, the frame cycle, the two reveals tick by tick, the
// finale and closing during its waits, the picture and the links, one window at a time, and
// finding the system-information program through a registry.

#include "fake_platform.h"
#include "platform/registry.h"
#include "ui/about/about.h"
#include "ui/about/about_art.h"
#include "ui/about/oproge.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <optional>

using ui::oProge;
using ui::Place;
namespace reg = platform::reg;

namespace {

const QString Title = QStringLiteral("Calculator Tarnwick");
const QString Unavailable = QStringLiteral("System Information Is Unavailable At This Time");
const char* const MsinfoKey = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
const char* const LocationKey = "SOFTWARE\\Microsoft\\Shared Tools Location";
// Value types a registry may hold beside strings.
constexpr std::uint32_t RegBinary = 3;
constexpr std::uint32_t RegDword = 4;
constexpr int Forever = 3600 * 1000; // a timer that is on but never fires during a test

std::string upper(std::string s)
{
    for (char& c : s)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Keys and values in memory; remembers how keys were opened and which are still open.
class FakeRegistry : public platform::Registry {
public:
    struct Value {
        std::uint32_t type = reg::REG_SZ;
        std::string bytes;
        std::uint32_t size = 0; // the size the registry reports
    };
    struct Open {
        std::uint32_t root, options, access;
        std::string subKey;
    };

    FakeRegistry() { platform::installRegistry(this); }
    ~FakeRegistry() override { platform::installRegistry(nullptr); }

    static Value string(const std::string& text, bool withNul = true)
    {
        return {reg::REG_SZ, withNul ? text + '\0' : text,
                std::uint32_t(text.size() + (withNul ? 1 : 0))};
    }
    void addKey(const std::string& key) { keys[upper(key)]; }
    void set(const std::string& key, const std::string& name, const Value& value)
    {
        keys[upper(key)][upper(name)] = value;
    }

    long openKey(std::uint32_t root, const std::string& subKey, std::uint32_t options,
                 std::uint32_t access, Key* result) override
    {
        opens.push_back({root, options, access, subKey});
        if (root != reg::HKEY_LOCAL_MACHINE || !keys.count(upper(subKey)))
            return reg::ERROR_FILE_NOT_FOUND;
        *result = nextKey++;
        openKeys[*result] = upper(subKey);
        return reg::ERROR_SUCCESS;
    }
    long queryValue(Key key, const std::string& name, std::uint32_t* type, char* data,
                    std::uint32_t* size) override
    {
        const auto open = openKeys.find(key);
        if (open == openKeys.end())
            return reg::ERROR_INVALID_HANDLE;
        const auto& values = keys[open->second];
        const auto value = values.find(upper(name));
        if (value == values.end())
            return reg::ERROR_FILE_NOT_FOUND;
        *type = value->second.type;
        if (*size < value->second.bytes.size()) {
            *size = value->second.size;
            return reg::ERROR_MORE_DATA;
        }
        std::memcpy(data, value->second.bytes.data(), value->second.bytes.size());
        *size = value->second.size;
        return reg::ERROR_SUCCESS;
    }
    long closeKey(Key key) override
    {
        return openKeys.erase(key) ? reg::ERROR_SUCCESS : reg::ERROR_INVALID_HANDLE;
    }

    std::map<std::string, std::map<std::string, Value>> keys;
    std::map<Key, std::string> openKeys;
    std::vector<Open> opens;
    Key nextKey = 100;
};

// The fake platform with program starts that can fail.
class AboutPlatform : public FakePlatform {
public:
    bool startProgram(const QString& program) override
    {
        FakePlatform::startProgram(program);
        return startSucceeds;
    }
    bool startSucceeds = true;
};

void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::vector<int> visibleFrames(const oProge& w)
{
    std::vector<int> shown;
    for (int i = 0; i < 8; ++i)
        if (!w.Picture1[i]->isHidden())
            shown.push_back(i);
    return shown;
}

// Whether the widget's own painting has a pixel of exactly this colour.
bool shows(QWidget* widget, const QColor& colour)
{
    const QImage image = widget->grab().toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour)
                return true;
    return false;
}

double bob(int stepCounter)
{
    return stepCounter % 10 < 5 ? 10 : -10;
}

class AboutTest : public ::testing::Test {
protected:
    // Opens a window whose timers are on but do not fire: the test ticks them itself.
    oProge* open()
    {
        window = new oProge;
        window->Timer1->stop();
        window->Timer2->start(Forever);
        window->show();
        return window;
    }
    // Ticks Timer2 up to, not including, the tick that moves the strip to the mail row.
    int tickFirstRow()
    {
        int ticks = 0;
        while (window->Width(window->Picture2) >= 100 && ticks < 1000) {
            window->Timer2_Timer();
            ++ticks;
        }
        return ticks;
    }
    // The first row, the jump, then Timer3 up to, not including, its finale tick.
    void tickToFinale()
    {
        tickFirstRow();
        window->Timer2_Timer();
        window->Timer3->start(Forever);
        for (int i = 0; window->Width(window->Picture2) >= 400 && i < 1000; ++i)
            window->Timer3_Timer();
    }
    void TearDown() override { delete window.data(); }

    AboutPlatform fake;
    FakeRegistry registry;
    QPointer<oProge> window;
};

TEST_F(AboutTest, OpensTopmostWithTitleVersionCoveredHomeRowAndHiddenMailRow)
{
    // State: nothing open. Action: open. Expected: the opening state, before any tick.
    window = new oProge;
    EXPECT_TRUE(window->Timer1->isActive());
    EXPECT_TRUE(window->Timer2->isActive());
    EXPECT_FALSE(window->Timer3->isActive());
    window->Timer1->stop();
    window->Timer2->stop();
    window->show();
    oProge& w = *window;

    ASSERT_EQ(fake.topmostCalls.size(), 1u);
    EXPECT_EQ(fake.topmostCalls[0], std::make_pair(static_cast<QWidget*>(&w), true));
    EXPECT_EQ(w.windowTitle(), Title);
    EXPECT_EQ(w.lblTitle->text(), Title);
    EXPECT_EQ(w.lblVersion->text(), "Version 2.20.0");
    EXPECT_EQ(w.size(), QSize(403, 345)) << "6045 x 5175 twips";
    EXPECT_TRUE(w.testAttribute(Qt::WA_DeleteOnClose));

    // The strip starts at its stored place and lies over the home-page row.
    const Place strip = w.place(w.Picture2);
    EXPECT_DOUBLE_EQ(strip.Left, 120 / ui::TwipsPerUnitX);
    EXPECT_DOUBLE_EQ(strip.Top, 3540 / ui::TwipsPerUnitY);
    EXPECT_DOUBLE_EQ(strip.Width, 5865 / ui::TwipsPerUnitX);
    EXPECT_TRUE(w.Picture2->isVisible());
    EXPECT_TRUE(w.Picture2->geometry().contains(w.Label1->geometry()))
        << "the home-page link lies wholly under the strip";
    for (QLabel* label : {w.Label1, w.Label4}) {
        EXPECT_TRUE(label->isVisible()) << label->objectName().toStdString();
        EXPECT_EQ(w.childAt(label->geometry().center()), w.Picture2)
            << label->objectName().toStdString() << " is covered";
    }
    for (QWidget* hidden :
         {static_cast<QWidget*>(w.Label5), static_cast<QWidget*>(w.Label2), w.Line1_0, w.Line1_2,
          static_cast<QWidget*>(w.cmdOK), static_cast<QWidget*>(w.cmdSysInfo)})
        EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();

    // The frames lie on each other at one place, all hidden, Picture1(7) uppermost.
    EXPECT_EQ(w.FrameCounter, 8);
    EXPECT_EQ(w.StepCounter, 0);
    EXPECT_TRUE(visibleFrames(w).empty());
    const QObjectList& stack = w.children();
    for (int i = 0; i < 8; ++i) {
        EXPECT_DOUBLE_EQ(w.Left(w.Picture1[i]), 3872);
        EXPECT_DOUBLE_EQ(w.Top(w.Picture1[i]), 165);
        EXPECT_EQ(w.Picture1[i]->size(), QSize(97, 86));
        if (i < 7) {
            EXPECT_LT(stack.indexOf(w.Picture1[i]), stack.indexOf(w.Picture1[7]));
        }
    }
}

TEST_F(AboutTest, ControlsCarryTheirTextsAndLooks)
{
    oProge& w = *open();
    EXPECT_EQ(w.Label1->text(), " http://tarnwick.example.com");
    EXPECT_EQ(w.Label2->text(), " calculator@tarnwick.example.com");
    EXPECT_EQ(w.Label4->text(), QString::fromUtf8("Домашняя страница программы"));
    EXPECT_EQ(w.Label5->text(), QString::fromUtf8("Почтовый адрес"));
    EXPECT_FALSE(w.Label3->text().isEmpty());
    EXPECT_EQ(w.cmdOK->text(), "OK");
    EXPECT_EQ(w.cmdSysInfo->text(), "&System Info...");
    EXPECT_TRUE(w.cmdOK->isDefault());
    // The colours reach the screen: the links in blue, the version in red, and a cyan button.
    EXPECT_TRUE(shows(w.Label1, QColor(0, 0, 255)));
    EXPECT_TRUE(shows(w.lblVersion, QColor(255, 0, 0)));
    const QImage ok = w.cmdOK->grab().toImage();
    EXPECT_NEAR(ok.pixelColor(4, ok.height() / 2).hslHue(), 180, 10)
        << "the face of the button is cyan, shaded by the style";
    // Link rows fit the window once uncovered.
    for (QLabel* link : {w.Label1, w.Label2})
        EXPECT_LE(link->geometry().right(), w.width()) << link->objectName().toStdString();
    // Cursors of our own: 32x32 on the links, 24x24 over the picture.
    for (QWidget* c : {static_cast<QWidget*>(w.Label1), static_cast<QWidget*>(w.Label2)}) {
        EXPECT_EQ(c->cursor().shape(), Qt::BitmapCursor);
        EXPECT_EQ(c->cursor().pixmap().deviceIndependentSize(), QSizeF(32, 32));
    }
    EXPECT_EQ(w.Image2->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(w.Image2->cursor().pixmap().deviceIndependentSize(), QSizeF(24, 24));
}

TEST_F(AboutTest, FramesCycleFromThreeWithExactlyOneShownAndNeverSeven)
{
    oProge& w = *open();
    std::vector<int> shown;
    // Past 256 ticks, so a wrapping byte counter would show up as a skip.
    for (int tick = 1; tick <= 600; ++tick) {
        w.Timer1_Timer();
        const std::vector<int> visible = visibleFrames(w);
        ASSERT_EQ(visible.size(), 1u) << "tick " << tick;
        ASSERT_NE(visible[0], 7) << "tick " << tick;
        shown.push_back(visible[0]);
    }
    EXPECT_EQ(shown[0], 3);
    for (std::size_t i = 1; i < shown.size(); ++i)
        ASSERT_EQ(shown[i], (shown[i - 1] + 1) % 7) << "tick " << i + 1;
}

TEST_F(AboutTest, FirstRowRevealKeepsTheRightEdgeAndBobs)
{
    oProge& w = *open();
    const Place start = w.place(w.Picture2);
    const double right = start.Left + start.Width;
    const int rightPixel = w.Picture2->geometry().right();
    std::vector<double> steps;
    int ticks = 0;
    while (w.Width(w.Picture2) >= 100 && ticks < 1000) {
        const Place before = w.place(w.Picture2);
        w.Timer2_Timer();
        ++ticks;
        const Place after = w.place(w.Picture2);
        ASSERT_DOUBLE_EQ(after.Left, before.Left + 50) << "tick " << ticks;
        ASSERT_DOUBLE_EQ(after.Width, before.Width - 50) << "tick " << ticks;
        ASSERT_NEAR(after.Left + after.Width, right, 1e-9) << "tick " << ticks;
        ASSERT_EQ(w.Picture2->geometry().right(), rightPixel) << "tick " << ticks;
        ASSERT_EQ(w.StepCounter, ticks);
        steps.push_back(after.Top - before.Top);
        ASSERT_TRUE(w.Timer2->isActive());
        ASSERT_FALSE(w.Timer3->isActive());
        ASSERT_FALSE(w.Label2->isVisible());
    }
    // Until the strip is narrower than 100 units, in steps of 50.
    EXPECT_EQ(ticks, int((start.Width - 100) / 50) + 1);
    const std::vector<double> firstTen = {10, 10, 10, 10, -10, -10, -10, -10, -10, 10};
    ASSERT_GE(steps.size(), 20u);
    for (std::size_t i = 0; i < 20; ++i)
        EXPECT_DOUBLE_EQ(steps[i], firstTen[i % 10]) << "tick " << i + 1;
    EXPECT_NEAR(w.Top(w.Picture2) - start.Top, 0, 40 + 1e-9) << "it stays near its row";
    // The home-page row is uncovered.
    EXPECT_NE(w.childAt(w.Label1->geometry().center()), w.Picture2);
    EXPECT_GT(w.Picture2->geometry().left(), w.Label1->geometry().right() - 10);
}

TEST_F(AboutTest, StripJumpsToTheMailRowWhoseLabelsAppearWithTheFirstTimer3Tick)
{
    oProge& w = *open();
    tickFirstRow();
    // The labels' run-time places are their twips over the axis factors; auto-sized widths.
    EXPECT_DOUBLE_EQ(w.Left(w.Label2), 1710 / ui::TwipsPerUnitX);
    EXPECT_DOUBLE_EQ(w.Top(w.Label2), 4230 / ui::TwipsPerUnitY);
    EXPECT_DOUBLE_EQ(w.Left(w.Label5), 120 / ui::TwipsPerUnitX);
    EXPECT_NEAR(w.Width(w.Label2), w.Label2->width() * 15 / ui::TwipsPerUnitX, 1e-9);

    const double width = w.Left(w.Label2) + w.Width(w.Label2) + 250;
    const double left = w.Left(w.Label5);
    const double top = w.Top(w.Label2) - 100;
    w.Timer2_Timer();
    const int step = w.StepCounter;
    // The jump, then the tick's own bobbing step.
    EXPECT_DOUBLE_EQ(w.Width(w.Picture2), width - 50);
    EXPECT_DOUBLE_EQ(w.Left(w.Picture2), left + 50);
    EXPECT_DOUBLE_EQ(w.Top(w.Picture2), top + bob(step));
    EXPECT_FALSE(w.Timer2->isActive());
    EXPECT_TRUE(w.Timer3->isActive());
    EXPECT_TRUE(w.Line1_2->isVisible());
    EXPECT_FALSE(w.Line1_0->isVisible());
    EXPECT_FALSE(w.Label2->isVisible()) << "not before Timer3 ticks";
    EXPECT_FALSE(w.Label5->isVisible());

    w.Timer3->start(Forever);
    w.Timer3_Timer();
    EXPECT_TRUE(w.Label2->isVisible());
    EXPECT_TRUE(w.Label5->isVisible());
    for (QLabel* label : {w.Label2, w.Label5})
        EXPECT_EQ(w.childAt(label->geometry().center()), w.Picture2)
            << label->objectName().toStdString() << " still lies under the strip";
    EXPECT_DOUBLE_EQ(w.Left(w.Picture2), left + 100);
    EXPECT_DOUBLE_EQ(w.Width(w.Picture2), width - 100);
    EXPECT_DOUBLE_EQ(w.Top(w.Picture2), top + bob(step) + bob(step + 1));
}

TEST_F(AboutTest, SecondRowRevealThenLineAndButtonsInOrderAroundTheWaits)
{
    oProge& w = *open();
    tickFirstRow();
    w.Timer2_Timer();
    w.Timer3->start(Forever);
    const double right = w.Left(w.Picture2) + w.Width(w.Picture2);
    while (w.Width(w.Picture2) >= 400) {
        w.Timer3_Timer();
        ASSERT_NEAR(w.Left(w.Picture2) + w.Width(w.Picture2), right, 1e-9);
        ASSERT_FALSE(w.Line1_0->isVisible());
        ASSERT_FALSE(w.cmdSysInfo->isVisible());
        ASSERT_FALSE(w.FinaleTimer->isActive());
    }
    EXPECT_TRUE(w.Timer3->isActive());

    // The finale tick: Timer3 stops, Line1(0) shows, and the first wait of 500 ms starts.
    const Place before = w.place(w.Picture2);
    w.Timer3_Timer();
    EXPECT_FALSE(w.Timer3->isActive());
    EXPECT_TRUE(w.Line1_0->isVisible());
    EXPECT_FALSE(w.cmdSysInfo->isVisible());
    ASSERT_TRUE(w.FinaleTimer->isActive());
    EXPECT_EQ(w.FinaleTimer->interval(), 500);
    // The tick ends with its bobbing step; the strip stays, narrower than 400 units.
    EXPECT_DOUBLE_EQ(w.Left(w.Picture2), before.Left + 50);
    EXPECT_LT(w.Width(w.Picture2), 400);
    EXPECT_TRUE(w.Picture2->isVisible());

    w.FinaleTimer->stop();
    w.FinaleTimer_Timer();
    EXPECT_TRUE(w.cmdSysInfo->isVisible());
    EXPECT_FALSE(w.cmdOK->isVisible());
    ASSERT_TRUE(w.FinaleTimer->isActive());
    EXPECT_EQ(w.FinaleTimer->interval(), 300);

    w.FinaleTimer->stop();
    w.FinaleTimer_Timer();
    EXPECT_TRUE(w.cmdOK->isVisible());
    EXPECT_EQ(w.focusWidget(), w.cmdOK);
    EXPECT_FALSE(w.FinaleTimer->isActive());
    EXPECT_TRUE(fake.pauses.empty()) << "no wait holds the keys back";
}

TEST_F(AboutTest, ClosingDuringEitherWaitDropsTheRestAndTouchesNoDeletedWidget)
{
    for (bool sysInfoShown : {false, true}) {
        SCOPED_TRACE(sysInfoShown);
        oProge* w = open();
        tickToFinale();
        w->Timer3_Timer();
        if (sysInfoShown) {
            w->FinaleTimer->stop();
            w->FinaleTimer_Timer();
        }
        QPointer<QTimer> finale = w->FinaleTimer;
        ASSERT_TRUE(finale->isActive());
        w->close();
        EXPECT_FALSE(finale->isActive()) << "the rest of the finale is dropped";
        flushDeletes();
        EXPECT_TRUE(window.isNull());
        EXPECT_TRUE(finale.isNull()) << "no tick can come to a deleted window";
    }
}

TEST_F(AboutTest, EnterAndEscapeCloseOnlyOnceOkIsShown)
{
    // State: the window opened, OK not shown yet. Action: the key, then OK shown and the key
    // again. Expected: the first key leaves the window open, the second closes it.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        SCOPED_TRACE(key);
        oProge* w = open();
        QTest::keyClick(w, key);
        flushDeletes();
        ASSERT_FALSE(window.isNull()) << "cmdOK is not shown yet";
        EXPECT_TRUE(w->isVisible());
        w->cmdOK->show();
        QTest::keyClick(w, key);
        flushDeletes();
        EXPECT_TRUE(window.isNull());
    }
    // cmdOK unloads too.
    open()->cmdOK->click();
    flushDeletes();
    EXPECT_TRUE(window.isNull());
}

TEST_F(AboutTest, WhileTheAnimationRunsEscapeWaitsAndTheCloseBoxCloses)
{
    // State: the real timers running, the finale's wait included. Action: a real Escape key
    // at each stage, then the close box. Expected: Escape leaves the animation running; the
    // close box closes the window at once. Once OK shows, Escape closes it.
    enum Stage { FirstRow, SecondRow, Finale, Shown };
    for (Stage stage : {FirstRow, SecondRow, Finale, Shown}) {
        SCOPED_TRACE(stage);
        window = new oProge;
        window->show();
        const auto reached = [&] {
            switch (stage) {
            case FirstRow:
                return window->Timer2->isActive() && window->StepCounter > 5;
            case SecondRow:
                return window->Timer3->isActive();
            case Finale:
                return window->FinaleTimer->isActive();
            case Shown:
                return window->cmdOK->isVisible();
            }
            return false;
        };
        ASSERT_TRUE(QTest::qWaitFor(reached, 15000));
        QTest::keyClick(window, Qt::Key_Escape);
        flushDeletes();
        if (stage == Shown) {
            EXPECT_TRUE(window.isNull());
            continue;
        }
        ASSERT_FALSE(window.isNull());
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(window->Timer2->isActive() || window->Timer3->isActive() ||
                    window->FinaleTimer->isActive())
            << "the animation goes on";
        window->close();
        flushDeletes();
        EXPECT_TRUE(window.isNull());
    }
}

TEST_F(AboutTest, PictureClickDropsTopmostThenShowsTheMessage)
{
    oProge& w = *open();
    std::size_t topmostAtMessage = 0;
    fake.onMessage = [&](const RecordedMessage&) { topmostAtMessage = fake.topmostCalls.size(); };
    QTest::mouseClick(w.Image2, Qt::LeftButton, {}, QPoint(20, 20));
    ASSERT_EQ(fake.messages.size(), 1u);
    EXPECT_EQ(fake.messages[0].text, QString::fromUtf8("Не стучи по мне...."));
    EXPECT_EQ(fake.messages[0].title, QString::fromUtf8("Критическая ошибка"));
    EXPECT_EQ(fake.messages[0].icon, platform::Icon::Critical);
    ASSERT_EQ(fake.topmostCalls.size(), 2u);
    EXPECT_EQ(topmostAtMessage, 2u) << "topmost is dropped before the message";
    EXPECT_EQ(fake.topmostCalls[1], std::make_pair(static_cast<QWidget*>(&w), false));
    EXPECT_FALSE(w.windowFlags() & Qt::WindowStaysOnTopHint) << "and stays dropped";
    fake.onMessage = nullptr;
}

TEST_F(AboutTest, LinksOpenTheHomePageAndANewMailWithItsSubject)
{
    oProge& w = *open();
    w.Label2->show();
    QTest::mouseClick(w.Label1, Qt::LeftButton, {}, QPoint(10, 5));
    QTest::mouseClick(w.Label2, Qt::LeftButton, {}, QPoint(10, 5));
    QTest::mouseClick(w.Label1, Qt::RightButton, {}, QPoint(10, 5));
    ASSERT_EQ(fake.openedUrls.size(), 2u);
    EXPECT_EQ(fake.openedUrls[0], QUrl("http://tarnwick.example.com"));
    const QUrl mail = fake.openedUrls[1];
    EXPECT_EQ(mail.scheme(), "mailto");
    EXPECT_EQ(mail.path(), "calculator@tarnwick.example.com");
    EXPECT_EQ(mail.query(QUrl::FullyDecoded), QString::fromUtf8("Subject=Тема"));
    EXPECT_EQ(mail.toString(),
              QString::fromUtf8("mailto:calculator@tarnwick.example.com?Subject=Тема"));
    EXPECT_TRUE(fake.messages.empty());
}

TEST_F(AboutTest, OneWindowAtATimeAndReopeningReplaysFromTheStart)
{
    auto openWindows = [] {
        QList<oProge*> found;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* w = qobject_cast<oProge*>(top); w && !w->Unloaded)
                found << w;
        return found;
    };
    ASSERT_TRUE(openWindows().isEmpty());
    ui::showAbout(nullptr);
    ASSERT_EQ(openWindows().size(), 1);
    window = openWindows()[0];
    window->Timer1->stop();
    window->Timer2->stop();
    EXPECT_TRUE(window->isVisible());
    for (int i = 0; i < 3; ++i)
        window->Timer2_Timer();
    const Place moved = window->place(window->Picture2);

    ui::showAbout(nullptr);
    ASSERT_EQ(openWindows().size(), 1);
    EXPECT_EQ(openWindows()[0], window.data());
    EXPECT_EQ(window->StepCounter, 3) << "nothing is replayed";
    EXPECT_DOUBLE_EQ(window->Left(window->Picture2), moved.Left);
    EXPECT_EQ(fake.topmostCalls.size(), 1u);

    window->close();
    flushDeletes();
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(openWindows().isEmpty());

    ui::showAbout(nullptr);
    ASSERT_EQ(openWindows().size(), 1);
    window = openWindows()[0];
    window->Timer1->stop();
    window->Timer2->stop();
    EXPECT_EQ(window->StepCounter, 0);
    EXPECT_DOUBLE_EQ(window->Left(window->Picture2), 120 / ui::TwipsPerUnitX);
    EXPECT_EQ(fake.topmostCalls.size(), 2u);
}

TEST_F(AboutTest, RunsTheWholeSequenceOnItsOwnTimers)
{
    // State: timers running. Expected: cmdOK within a few seconds, the frames
    // going on meanwhile, and Picture1(7) never among them.
    fake.realPauses = true;
    window = new oProge;
    window->show();
    int frameTicks = 0;
    bool sevenSeen = false;
    QObject::connect(window->Timer1, &QTimer::timeout, window, [&] {
        ++frameTicks;
        sevenSeen = sevenSeen || !window->Picture1[7]->isHidden();
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->cmdOK->isVisible(); }, 15000));
    EXPECT_TRUE(window->cmdSysInfo->isVisible());
    EXPECT_GE(frameTicks, 5);
    EXPECT_FALSE(sevenSeen);
    EXPECT_EQ(visibleFrames(*window).size(), 1u);
    EXPECT_TRUE(window->Label1->isVisible());
    EXPECT_TRUE(window->Label2->isVisible());
}

TEST_F(AboutTest, PicturesAreDrawnAndEveryFrameDiffers)
{
    oProge& w = *open();
    std::vector<QImage> frames;
    for (int i = 0; i < 7; ++i)
        frames.push_back(w.Picture1[i]->grab().toImage());
    for (int i = 0; i < 7; ++i)
        for (int j = i + 1; j < 7; ++j)
            EXPECT_NE(frames[i], frames[j]) << i << " and " << j;
    const QImage strip = w.Picture2->grab().toImage();
    const QColor teal(0, 192, 192);
    EXPECT_NE(strip.pixelColor(14, 14), teal) << "the small picture at the top left";
    EXPECT_EQ(strip.pixelColor(strip.width() - 2, 14), teal);
    const QImage large = w.Image1->grab().toImage();
    EXPECT_EQ(large.size(), QSize(248, 205));
    EXPECT_NE(large.pixelColor(large.width() / 2, large.height() * 3 / 4), teal);
}

TEST_F(AboutTest, FinalStripPictureIsWhole)
{
    oProge& w = *open();
    tickToFinale();
    w.Timer3_Timer();
    ASSERT_FALSE(w.Timer3->isActive());
    // The strip ends narrower than its picture; the picture keeps its edge inside the strip.
    const QImage strip = w.Picture2->grab().toImage();
    const QColor teal(0, 192, 192);
    int drawn = 0;
    for (int x = 0; x < strip.width(); ++x)
        for (int y = 0; y < strip.height(); ++y) {
            const bool border = x == strip.width() - 1 || y == strip.height() - 1;
            if (border) {
                ASSERT_EQ(strip.pixelColor(x, y), teal) << x << "," << y << " cut at the edge";
            }
            drawn += strip.pixelColor(x, y) != teal;
        }
    EXPECT_GT(drawn, strip.width() * strip.height() / 3) << "the picture is there";
}

// GetKeyValue over a registry with one value, each case starting with KeyVal "held".
struct KeyCase {
    const char* name;
    bool keyExists;
    std::optional<FakeRegistry::Value> value;
    bool result;
    QString keyVal;
};

TEST_F(AboutTest, RegistryGetKeyValueReadsStringsAndMissingKeys)
{
    using V = FakeRegistry::Value;
    const KeyCase cases[] = {
        {"string stored with its NUL", true, FakeRegistry::string("C:\\Tools\\info.exe"), true,
         "C:\\Tools\\info.exe"},
        {"string stored without a NUL", true, FakeRegistry::string("C:\\Tools\\info.exe", false),
         true, "C:\\Tools\\info.exe"},
        {"empty string with its NUL", true, FakeRegistry::string(""), true, ""},
        {"one character without a NUL", true, FakeRegistry::string("x", false), true, "x"},
        {"a number keeps KeyVal", true, V{RegDword, std::string("\xFF\0\0\0", 4), 4}, true, "held"},
        {"other type keeps KeyVal", true, V{RegBinary, "\x01\x02", 2}, true, "held"},
        {"missing value", true, std::nullopt, false, ""},
        {"missing key", false, std::nullopt, false, ""},
    };
    oProge& w = *open();
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        registry.keys.clear();
        registry.opens.clear();
        if (c.keyExists)
            registry.addKey("SOFTWARE\\Test");
        if (c.value)
            registry.set("SOFTWARE\\Test", "Value", *c.value);
        QString keyVal = "held";
        EXPECT_EQ(w.GetKeyValue(reg::HKEY_LOCAL_MACHINE, "SOFTWARE\\Test", "Value", keyVal),
                  c.result);
        EXPECT_EQ(keyVal, c.keyVal);
        ASSERT_EQ(registry.opens.size(), 1u);
        EXPECT_EQ(registry.opens[0].root, reg::HKEY_LOCAL_MACHINE);
        EXPECT_EQ(registry.opens[0].subKey, "SOFTWARE\\Test");
        EXPECT_EQ(registry.opens[0].options, 0u);
        EXPECT_EQ(registry.opens[0].access, 0x2003Fu);
        EXPECT_TRUE(registry.openKeys.empty()) << "the key is closed again";
    }
}

TEST_F(AboutTest, RegistryValueOfSizeZeroIsARunTimeError)
{
    oProge& w = *open();
    registry.set("SOFTWARE\\Test", "Value", {reg::REG_SZ, "", 0});
    QString keyVal = "held";
    EXPECT_THROW(w.GetKeyValue(reg::HKEY_LOCAL_MACHINE, "SOFTWARE\\Test", "Value", keyVal),
                 ui::RunTimeError);
    EXPECT_TRUE(registry.openKeys.empty());
}

// StartSysInfo over the registry's two values and the file system.
struct SysCase {
    const char* name;
    std::optional<FakeRegistry::Value> path; // MSINFO "PATH"
    bool locationValue;                      // "Shared Tools Location" "MSINFO" -> a folder
    const char* inFolder;                    // nullptr, "file" or "folder" named MSINFO32.EXE
    bool startSucceeds;
    const char* started; // "path", "folder" or nullptr
};

TEST_F(AboutTest, SysInfoStartsTheProgramItFindsOrSaysItIsUnavailable)
{
    const SysCase cases[] = {
        {"PATH present", FakeRegistry::string("/usr/bin/hardinfo"), true, "file", true, "path"},
        {"neither value", std::nullopt, false, nullptr, true, nullptr},
        {"location without MSINFO32.EXE", std::nullopt, true, nullptr, true, nullptr},
        {"location with MSINFO32.EXE", std::nullopt, true, "file", true, "folder"},
        {"location with a folder named MSINFO32.EXE", std::nullopt, true, "folder", true, nullptr},
        {"PATH of size 0", FakeRegistry::Value{reg::REG_SZ, "", 0}, true, "file", true, nullptr},
        {"PATH that cannot be started", FakeRegistry::string("/nowhere/info"), false, nullptr,
         false, nullptr},
    };
    oProge& w = *open();
    for (const SysCase& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString exe = folder.filePath("MSINFO32.EXE");
        if (c.inFolder && std::string(c.inFolder) == "file") {
            QFile f(exe);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        } else if (c.inFolder) {
            ASSERT_TRUE(QDir(folder.path()).mkdir("MSINFO32.EXE"));
        }
        registry.keys.clear();
        if (c.path)
            registry.set(MsinfoKey, "PATH", *c.path);
        if (c.locationValue)
            registry.set(LocationKey, "MSINFO",
                         FakeRegistry::string(folder.path().toLocal8Bit().toStdString()));
        fake.startSucceeds = c.startSucceeds;
        fake.startedPrograms.clear();
        fake.messages.clear();

        w.StartSysInfo();

        const bool shouldStart = c.started != nullptr;
        if (shouldStart) {
            const QString expected =
                std::string(c.started) == "path" ? QString("/usr/bin/hardinfo") : exe;
            EXPECT_EQ(fake.startedPrograms, QStringList{expected});
            EXPECT_TRUE(fake.messages.empty());
        } else {
            if (c.startSucceeds) {
                EXPECT_TRUE(fake.startedPrograms.isEmpty());
            }
            ASSERT_EQ(fake.messages.size(), 1u);
            EXPECT_EQ(fake.messages[0].text, Unavailable);
            EXPECT_EQ(fake.messages[0].title, Title);
            EXPECT_EQ(fake.messages[0].icon, platform::Icon::None);
        }
        EXPECT_TRUE(registry.openKeys.empty());
    }
}

TEST_F(AboutTest, SysInfoButtonRunsStartSysInfo)
{
    oProge& w = *open();
    w.cmdSysInfo->show();
    w.cmdSysInfo->click();
    ASSERT_EQ(fake.messages.size(), 1u);
    EXPECT_EQ(fake.messages[0].text, Unavailable);
    registry.set(MsinfoKey, "PATH", FakeRegistry::string("/opt/info/bin/sysinfo"));
    w.cmdSysInfo->click();
    EXPECT_EQ(fake.startedPrograms, QStringList{"/opt/info/bin/sysinfo"});
    EXPECT_TRUE(window) << "the window stays open";
}

void makeProgram(const QString& path, bool executable = true)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n");
    f.close();
    f.setPermissions(executable ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                : QFile::ReadOwner | QFile::WriteOwner);
}

std::pair<long, std::string> readPath(platform::Registry& r, std::uint32_t* type = nullptr)
{
    platform::Registry::Key key = 0;
    const long opened = r.openKey(reg::HKEY_LOCAL_MACHINE,
                                  "software\\microsoft\\shared tools\\msinfo", 0, 0x2003F, &key);
    if (opened != reg::ERROR_SUCCESS)
        return {opened, {}};
    std::string buffer(1024, '\0');
    std::uint32_t size = 1024, t = 0;
    const long read = r.queryValue(key, "Path", &t, buffer.data(), &size);
    EXPECT_EQ(r.closeKey(key), reg::ERROR_SUCCESS);
    if (type)
        *type = t;
    return {read, buffer.substr(0, read == reg::ERROR_SUCCESS ? size : 0)};
}

TEST(RegistrySystem, AnswersThePathOfTheMostFittingInstalledProgram)
{
    QTemporaryDir first, second;
    makeProgram(first.filePath("lxtask"));
    makeProgram(second.filePath("gnome-system-monitor"));
    makeProgram(second.filePath("hardinfo"), false);
    platform::SystemRegistry r({first.path(), second.path()});

    std::uint32_t type = 0;
    auto [result, bytes] = readPath(r, &type);
    EXPECT_EQ(result, reg::ERROR_SUCCESS);
    EXPECT_EQ(type, reg::REG_SZ);
    EXPECT_EQ(bytes, second.filePath("gnome-system-monitor").toStdString() + '\0')
        << "a system monitor before a task list, stored with its NUL";

    makeProgram(second.filePath("hardinfo"));
    EXPECT_EQ(readPath(r).second, second.filePath("hardinfo").toStdString() + '\0')
        << "an information viewer first, once it can run";
}

TEST(RegistrySystem, EverythingElseIsMissing)
{
    QTemporaryDir folder;
    makeProgram(folder.filePath("hardinfo"));
    platform::SystemRegistry r({folder.path()});
    platform::Registry::Key key = 0;
    EXPECT_EQ(r.openKey(reg::HKEY_LOCAL_MACHINE, LocationKey, 0, 0x2003F, &key),
              reg::ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(r.openKey(0x80000001u, MsinfoKey, 0, 0x2003F, &key), reg::ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(r.openKey(reg::HKEY_LOCAL_MACHINE, MsinfoKey, 0, 0x2003F, &key), reg::ERROR_SUCCESS);
    char small[4];
    std::uint32_t size = sizeof small, type = 0;
    EXPECT_EQ(r.queryValue(key, "PATH", &type, small, &size), reg::ERROR_MORE_DATA);
    EXPECT_EQ(size, folder.filePath("hardinfo").toLocal8Bit().size() + 1);
    size = sizeof small;
    EXPECT_EQ(r.queryValue(key, "MSINFO", &type, small, &size), reg::ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(r.closeKey(key), reg::ERROR_SUCCESS);
    EXPECT_NE(r.closeKey(key), reg::ERROR_SUCCESS) << "closed once";

    QTemporaryDir empty;
    platform::SystemRegistry none({empty.path()});
    EXPECT_EQ(readPath(none).first, reg::ERROR_FILE_NOT_FOUND);
}

TEST(SysInfoSystem, StartsTheProgramFoundOnThePathOrSaysItIsUnavailable)
{
    AboutPlatform fake;
    QTemporaryDir folder, empty;
    makeProgram(folder.filePath("mate-system-monitor"));
    for (bool installed : {true, false}) {
        SCOPED_TRACE(installed);
        platform::SystemRegistry system({installed ? folder.path() : empty.path()});
        platform::installRegistry(&system);
        auto* w = new oProge;
        w->StartSysInfo();
        delete w;
        platform::installRegistry(nullptr);
        if (installed) {
            EXPECT_EQ(fake.startedPrograms, QStringList{folder.filePath("mate-system-monitor")});
            EXPECT_TRUE(fake.messages.empty());
        } else {
            ASSERT_EQ(fake.messages.size(), 1u);
            EXPECT_EQ(fake.messages[0].text, Unavailable);
        }
    }
}

} // namespace
