#pragma once

// The about window oProge: title and version, a picture, a frame animation and two link rows
// that a bobbing strip (Picture2) uncovers one after the other, then the two buttons.
// Timer1 cycles the frames; Timer2 shrinks the strip from the left over the home-page row and
// then moves it to the mail row, where Timer3 does the same and ends with the finale (the
// separator, a wait, cmdSysInfo, a wait, cmdOK; FinaleTimer times the waits). Positions are kept in
// the window's own units, as the reveal computes them, and turned into pixels in one place
// (setPlace).
//
// oproge.cpp builds the window and opens and closes it, oproge_animation.cpp runs the
// animation, oproge_links.cpp opens the two links and oproge_sysinfo.cpp finds and starts the
// system-information program; the texts are in about_texts.h.

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>

class QLabel;
class QPushButton;
class QTimer;

namespace ui {

// One horizontal window unit in twips, and one vertical one.
constexpr double TwipsPerUnitX = 1.0649039;
constexpr double TwipsPerUnitY = 1.4488181;

// A control's place in window units.
struct Place {
    double Left = 0, Top = 0, Width = 0, Height = 0;
};

class oProge : public QWidget {
    Q_OBJECT
public:
    explicit oProge(QWidget* parent = nullptr);
    ~oProge() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The window tests reach the places and counters, which no user sees, through it.
    friend class TestSeam;

    void buildControls();

    // Handlers.
    void Form_Load();
    void cmdSysInfo_Click();
    void cmdOK_Click();
    void Image2_Click();
    void Label1_Click();
    void Label2_Click();
    void Timer1_Timer();
    void Timer2_Timer();
    void Timer3_Timer();
    // The finale after Line1(0): 500 ms later cmdSysInfo, 300 ms after that cmdOK.
    void FinaleTimer_Timer();

    void StartSysInfo();

    // A control's place in window units, read and written as the animations move and size it.
    double Left(const QWidget* control) const { return place(control).Left; }
    double Top(const QWidget* control) const { return place(control).Top; }
    double Width(const QWidget* control) const { return place(control).Width; }
    double Height(const QWidget* control) const { return place(control).Height; }
    void setLeft(QWidget* control, double value);
    void setTop(QWidget* control, double value);
    void setWidth(QWidget* control, double value);
    Place place(const QWidget* control) const;
    void setPlace(QWidget* control, const Place& place);
    // Pixels of a place: each edge rounded on its own, so a fixed edge stays put.
    static QRect pixelRect(const Place& place);
    void sizeToText(QLabel* label);
    void bobbingStep();
    static int shownFrame(int counter);

    // Controls.
    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;
    QTimer* Timer3 = nullptr;
    QTimer* FinaleTimer = nullptr;
    QWidget* Picture2 = nullptr;
    std::array<QWidget*, 8> Picture1{};
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdSysInfo = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QWidget* Image1 = nullptr;
    QWidget* Image2 = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblVersion = nullptr;
    QWidget* Line1_0 = nullptr; // Line1(0)
    QWidget* Line1_2 = nullptr; // Line1(2)

    // Window-level state.
    std::int32_t StepCounter = 0;
    std::uint8_t FrameCounter = 0;

    QHash<const QWidget*, Place> places;
};

} // namespace ui
