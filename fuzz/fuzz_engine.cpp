// The engine driven by any byte sequence read as keys, including what arrives from outside the
// keypad: arbitrary text dropped onto the display, tape lines dropped (which also set
// OperandCount), memory recall, and keys that arrive while the engine waits in Pause (the
// program delivers events there, so a key can run inside another key).
// Whatever comes, nothing crashes, the state stays within its values and the numbers finite.

#include "engine.h"
#include "numtext.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace {

class Driver;

class Host : public calc::CalcHost {
public:
    explicit Host(Driver& driver) : driver(driver) {}
    void displayChanged(const std::string&) override {}
    void memoryChanged(const std::string&) override {}
    void appendTapeLine(const std::string& line) override { tapeBytes += line.size(); }
    void scrollToNewest() override {}
    void showMessage(calc::Message) override {}
    void setKeyLook(calc::Key, bool) override {}
    void pause(int milliseconds) override;

    Driver& driver;
    std::size_t tapeBytes = 0;
};

class Driver {
public:
    Driver(const std::uint8_t* data, std::size_t size) : data(data), size(size) {}

    void run()
    {
        engine.reset();
        while (at < size)
            step();
    }

    void step()
    {
        if (at >= size)
            return;
        const std::uint8_t op = data[at++];
        switch (op % 32) {
        case 24:
            engine.P_Click();
            break;
        case 25: // text from another program dropped onto the display
            engine.setDisplay(text());
            break;
        case 26: { // a tape line dropped: a numeric line becomes the display, without blanks
            const std::string line = text();
            if (calc::ReadNumber(line))
                engine.setDisplay(line.substr(std::min(line.find_first_not_of(' '), line.size())));
            engine.OperandCount = 1;
            break;
        }
        case 27: // a line that is no number dropped: only the operand count changes
            engine.OperandCount = 1;
            break;
        default:
            key(static_cast<calc::Key>((op % 32) % 24));
            break;
        }
        check();
    }

    // A key arriving while the engine waits: high bytes run the next step nested.
    void paused()
    {
        if (depth < 3 && at < size && data[at] >= 0xF0) {
            ++at;
            ++depth;
            step();
            --depth;
        }
    }

private:
    void key(calc::Key k)
    {
        using calc::Key;
        const int i = static_cast<int>(k);
        if (k <= Key::Digit9)
            engine.picNumber_MouseDown(i);
        else if (k >= Key::Divide && k <= Key::Equals)
            engine.picOperator_MouseDown(i - static_cast<int>(Key::Divide));
        else if (k == Key::Decimal)
            engine.picDecimal_MouseDown();
        else if (k == Key::Cancel)
            engine.picCancel_MouseDown();
        else if (k == Key::CancelEntry)
            engine.picCancelEntry_MouseDown();
        else if (k == Key::Pi)
            engine.P_Click();
        else if (k == Key::Percent)
            engine.picPercent_MouseDown();
        else if (k == Key::Share)
            engine.Picture4_MouseDown();
        else if (k == Key::Backspace)
            engine.Picture6_MouseDown();
        else if (k == Key::MemoryStore)
            engine.Picture3_MouseDown(0);
        else if (k == Key::MemoryRecall)
            engine.Picture3_MouseDown(1);
        engine.KeyUp(k);
    }

    // A length byte, then that many bytes; 255 takes all that is left (a large drop).
    std::string text()
    {
        if (at >= size)
            return {};
        std::size_t length = data[at++];
        if (length == 255)
            length = size - at;
        length = std::min(length, size - at);
        std::string out(reinterpret_cast<const char*>(data + at), length);
        at += length;
        return out;
    }

    void check() const
    {
        if (engine.EntryMode < calc::Cleared || engine.EntryMode > calc::EntryCleared)
            __builtin_trap();
        if (!std::isfinite(engine.Accumulator) || !std::isfinite(engine.Operand2) ||
            !std::isfinite(engine.PercentRate) || !std::isfinite(engine.ShareTimes100))
            __builtin_trap();
        if (engine.OperandCount < 0)
            __builtin_trap();
    }

    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    int depth = 0;
    Host host{*this};

public:
    calc::Engine engine{host};
};

void Host::pause(int)
{
    driver.paused();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Driver driver(data, size);
    driver.run();
    return 0;
}
