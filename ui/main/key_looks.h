#pragma once

// The pressed and released looks of the keypad's buttons, with holds that end by a timer: a
// key's flash is seen for its full time, yet nothing waits for it, so keys typed at any speed
// are taken one after another, each in full, and none runs inside another.

#include "engine/engine.h"

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QObject>

#include <array>
#include <functional>

namespace ui {

class KeyLooks : public QObject {
public:
    // show(key, pressed) gives a button its pressed look or its look at rest.
    explicit KeyLooks(std::function<void(calc::Key, bool)> show);

    void set(calc::Key key, bool pressed);
    // Every button that looks pressed now keeps that look for at least this long.
    void hold(int milliseconds);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void arm();

    std::function<void(calc::Key, bool)> show;
    QElapsedTimer clock;
    QBasicTimer timer;
    std::array<bool, calc::KeyCount> pressed{};
    std::array<bool, calc::KeyCount> releaseDue{};
    std::array<qint64, calc::KeyCount> heldUntil{}; // on clock, in milliseconds
};

} // namespace ui
