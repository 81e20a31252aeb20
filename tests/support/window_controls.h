#pragma once

// The windows' controls as a user's tools find them: by the names the program gives them
// (objectName), each among the children of the window or part that holds it. A name that is
// not found ends the test program with that name: a control lost its name.

#include "ui/about/oproge.h"
#include "ui/common/fit_label.h"
#include "ui/common/picture_button.h"
#include "ui/dialogs/pick_dialog.h"
#include "ui/main/display_label.h"
#include "ui/main/frmcalc.h"
#include "ui/tape/spisok.h"
#include "ui/tape/tape_find_line.h"
#include "ui/tape/tape_view.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QtGlobal>

#include <array>
#include <memory>
#include <vector>

template <class T> T* named(const QObject* parent, const QString& name)
{
    T* found = parent->findChild<T*>(name, Qt::FindDirectChildrenOnly);
    if (!found)
        qFatal("%s has no %s named %s", qPrintable(parent->objectName()),
               T::staticMetaObject.className(), qPrintable(name));
    return found;
}

// A control array's element, named "Name(Index)".
template <class T> T* named(const QObject* parent, const char* name, int index)
{
    return named<T>(parent, QString("%1(%2)").arg(name).arg(index));
}

template <class T, std::size_t N>
std::array<T*, N> namedArray(const QObject* parent, const char* name)
{
    std::array<T*, N> all{};
    for (std::size_t i = 0; i < N; ++i)
        all[i] = named<T>(parent, name, static_cast<int>(i));
    return all;
}

// The main window frmCalc.
struct MainControls {
    explicit MainControls(const QWidget& w)
        : Shape1(named<QFrame>(&w, "Shape1")),
          lblDisplay(named<ui::DisplayLabel>(&w, "lblDisplay")),
          lblDubl(named<ui::DisplayLabel>(&w, "lblDubl")), Line2(named<QWidget>(&w, "Line2")),
          picNumber(namedArray<ui::PictureButton, 10>(&w, "picNumber")),
          picOperator(namedArray<ui::PictureButton, 5>(&w, "picOperator")),
          picDecimal(named<ui::PictureButton>(&w, "picDecimal")),
          picCancel(named<ui::PictureButton>(&w, "picCancel")),
          picCancelEntry(named<ui::PictureButton>(&w, "picCancelEntry")),
          picPercent(named<ui::PictureButton>(&w, "picPercent")),
          P(named<ui::PictureButton>(&w, "P")), Picture1(named<ui::PictureButton>(&w, "Picture1")),
          Picture2(named<ui::PictureButton>(&w, "Picture2")),
          Picture6(named<ui::PictureButton>(&w, "Picture6")),
          Picture4(named<ui::PictureButton>(&w, "Picture4")),
          Picture3(namedArray<ui::PictureButton, 2>(&w, "Picture3")),
          Frame1(named<QFrame>(&w, "Frame1")), Label1(named<ui::FitLabel>(Frame1, "Label1")),
          Text1(named<QLineEdit>(&w, "Text1")), Picture5(named<ui::PictureButton>(&w, "Picture5")),
          Line1_0(named<QWidget>(&w, "Line1", 0)),
          Image3(namedArray<ui::PictureButton, 2>(&w, "Image3")),
          Image5(named<ui::PictureButton>(&w, "Image5")),
          Image6(namedArray<ui::PictureButton, 2>(&w, "Image6")),
          Timer1(named<QTimer>(&w, "Timer1")), Meny(named<QMenu>(&w, "Meny")),
          help(named<QAction>(Meny, "help")), klavishi(named<QAction>(Meny, "klavishi")),
          proga(named<QAction>(Meny, "proga")), znaki(named<QAction>(Meny, "znaki"))
    {
    }

    // The keypad's keys, every one that presses a key of the calculator.
    std::vector<ui::PictureButton*> keypad() const
    {
        std::vector<ui::PictureButton*> all(picNumber.begin(), picNumber.end());
        all.insert(all.end(), picOperator.begin(), picOperator.end());
        all.insert(all.end(), {picDecimal, picCancel, picCancelEntry, picPercent, P, Picture1,
                               Picture2, Picture6, Picture4, Picture3[0], Picture3[1]});
        return all;
    }

    QFrame* Shape1;
    ui::DisplayLabel* lblDisplay;
    ui::DisplayLabel* lblDubl;
    QWidget* Line2;
    std::array<ui::PictureButton*, 10> picNumber;
    std::array<ui::PictureButton*, 5> picOperator;
    ui::PictureButton* picDecimal;
    ui::PictureButton* picCancel;
    ui::PictureButton* picCancelEntry;
    ui::PictureButton* picPercent;
    ui::PictureButton* P;
    ui::PictureButton* Picture1;
    ui::PictureButton* Picture2;
    ui::PictureButton* Picture6;
    ui::PictureButton* Picture4;
    std::array<ui::PictureButton*, 2> Picture3;
    QFrame* Frame1;
    ui::FitLabel* Label1;
    QLineEdit* Text1;
    ui::PictureButton* Picture5;
    QWidget* Line1_0;
    std::array<ui::PictureButton*, 2> Image3;
    ui::PictureButton* Image5;
    std::array<ui::PictureButton*, 2> Image6;
    QTimer* Timer1;
    QMenu* Meny;
    QAction* help;
    QAction* klavishi;
    QAction* proga;
    QAction* znaki;
};

inline MainControls controls(const ui::frmCalc& w)
{
    return MainControls(w);
}
inline MainControls controls(const std::unique_ptr<ui::frmCalc>& w)
{
    return MainControls(*w);
}

// The tape window spisok.
struct TapeControls {
    explicit TapeControls(const QWidget& t)
        : List1(named<ui::TapeView>(&t, "List1")), Frame1_0(named<QWidget>(&t, "Frame1_0")),
          Image1_0(named<QWidget>(Frame1_0, "Image1_0")), Image1_1(named<QWidget>(&t, "Image1_1")),
          FindLine(named<ui::TapeFindLine>(&t, "FindLine")), Meny(named<QMenu>(&t, "Meny")),
          Clear(named<QAction>(Meny, "Clear")), sawe(named<QAction>(Meny, "sawe")),
          help(named<QAction>(Meny, "help")), Print(named<QAction>(Meny, "Print")),
          Restore(named<QAction>(Meny, "Restore"))
    {
    }

    ui::TapeView* List1;
    QWidget* Frame1_0;
    QWidget* Image1_0;
    QWidget* Image1_1;
    ui::TapeFindLine* FindLine;
    QMenu* Meny;
    QAction* Clear;
    QAction* sawe;
    QAction* help;
    QAction* Print;
    QAction* Restore; // shown while a clearing can be undone
};

inline TapeControls controls(const ui::spisok& t)
{
    return TapeControls(t);
}
inline TapeControls controls(const ui::spisok* t)
{
    return TapeControls(*t);
}

// A root or power dialog.
struct DialogControls {
    explicit DialogControls(const QWidget& d)
        : Combo1(named<QComboBox>(&d, "Combo1")),
          Picture1(named<ui::PictureButton>(&d, "Picture1")), Label2(named<QLabel>(&d, "Label2")),
          Label3(named<QLabel>(&d, "Label3"))
    {
    }

    QComboBox* Combo1;
    ui::PictureButton* Picture1;
    QLabel* Label2; // the number the dialog works on
    QLabel* Label3; // the root's prompt, the power's exponent sign
};

inline DialogControls controls(const ui::PickDialog* d)
{
    return DialogControls(*d);
}

// The about window oProge.
struct AboutControls {
    explicit AboutControls(const QWidget& a)
        : Timer1(named<QTimer>(&a, "Timer1")), Timer2(named<QTimer>(&a, "Timer2")),
          Timer3(named<QTimer>(&a, "Timer3")), FinaleTimer(named<QTimer>(&a, "FinaleTimer")),
          Picture2(named<QWidget>(&a, "Picture2")),
          Picture1(namedArray<QWidget, 8>(&a, "Picture1")), cmdOK(named<QPushButton>(&a, "cmdOK")),
          cmdSysInfo(named<QPushButton>(&a, "cmdSysInfo")), Label1(named<QLabel>(&a, "Label1")),
          Label2(named<QLabel>(&a, "Label2")), Label3(named<QLabel>(&a, "Label3")),
          Label4(named<QLabel>(&a, "Label4")), Label5(named<QLabel>(&a, "Label5")),
          Image1(named<QWidget>(&a, "Image1")), Image2(named<QWidget>(&a, "Image2")),
          lblTitle(named<QLabel>(&a, "lblTitle")), lblVersion(named<QLabel>(&a, "lblVersion")),
          Line1_0(named<QWidget>(&a, "Line1", 0)), Line1_2(named<QWidget>(&a, "Line1", 2))
    {
    }

    QTimer* Timer1;      // the frame cycle
    QTimer* Timer2;      // the home-page row's reveal
    QTimer* Timer3;      // the mail row's reveal
    QTimer* FinaleTimer; // the waits before the buttons
    QWidget* Picture2;   // the strip
    std::array<QWidget*, 8> Picture1;
    QPushButton* cmdOK;
    QPushButton* cmdSysInfo;
    QLabel* Label1; // the home-page link
    QLabel* Label2; // the mail link
    QLabel* Label3;
    QLabel* Label4; // the home-page caption
    QLabel* Label5; // the mail caption
    QWidget* Image1;
    QWidget* Image2; // the picture that answers a click
    QLabel* lblTitle;
    QLabel* lblVersion;
    QWidget* Line1_0;
    QWidget* Line1_2;
};

inline AboutControls controls(const ui::oProge& a)
{
    return AboutControls(a);
}
inline AboutControls controls(const ui::oProge* a)
{
    return AboutControls(*a);
}

// A timer's tick, as its interval's end gives it: whatever the timer is connected to runs.
inline void tick(QTimer* timer)
{
    QMetaObject::invokeMethod(timer, "timeout");
}
