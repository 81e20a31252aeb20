// The floor for start-up time and memory: a bare Qt Widgets program of ours that shows two
// empty windows of the calculator's sizes, and does nothing else.

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget main;
    main.resize(285, 395);
    QWidget tape(nullptr, Qt::Tool);
    tape.resize(289, 402);
    tape.show();
    main.show();
    return app.exec();
}
