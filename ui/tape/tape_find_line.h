#pragma once

// The find line of the tape window: a text box at the bottom of the list. Typing searches as
// it goes; Enter and F3 ask for the next line, Shift+F3 for the previous one, Escape closes it.
// A text that is nowhere in the tape is shown in the box itself: its colour and the words
// "Не найдено" at its right end; while a search goes on (on a large tape), "Поиск…" stands
// there. The search itself runs on its own thread (Search), so typing never waits for it.
// The line that Enter, F3 or Shift+F3 finds is said to a screen reader, the focus staying here.

#include <QLineEdit>

class QLabel;

namespace ui {

namespace accessible {
class Announcer;
}
class TapeSearch;

class TapeFindLine : public QLineEdit {
    Q_OBJECT
public:
    explicit TapeFindLine(QWidget* parent);

    void setMiss(bool miss);
    bool isMiss() const { return miss; }
    QLabel* missLabel() const { return missText; }
    void setSearching(bool searching);
    bool isSearching() const { return searching; }
    QLabel* searchingLabel() const { return searchText; }

    // The line found: said to a listening screen reader when Enter, F3 or Shift+F3 asked for
    // it, not when typing found it.
    void sayFound(const QString& line);

    TapeSearch* Search = nullptr;

Q_SIGNALS:
    void nextWanted();
    void previousWanted();
    void closeWanted();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The words at the right end: the margin keeps the typed text clear of them.
    void placeWords();

    accessible::Announcer* announcer = nullptr;
    bool foundWanted = false; // a key asked for the next or previous line
    QLabel* missText = nullptr;
    QLabel* searchText = nullptr;
    QPalette plain;
    bool miss = false;
    bool searching = false;
};

} // namespace ui
