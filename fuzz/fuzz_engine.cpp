// The engine driven by any byte sequence read as keys, including what arrives from outside the
// keypad: arbitrary text dropped onto the display, tape lines dropped (which also set
// OperandCount), the clipboard pasted, and memory recall.
// Whatever comes, nothing crashes, the state stays within its values and the numbers finite,
// and every number line written to the tape reads back as a number.

#include "engine/engine.h"
#include "engine/line_shapes.h"
#include "engine/numtext.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

class Host : public calc::CalcHost {
public:
    void displayChanged(const std::string&) override {}
    void memoryChanged(const std::string&) override {}
    void appendTapeLine(const std::string& line) override
    {
        tapeBytes += line.size();
        if (line.starts_with(calc::NumberIndent)) {
            std::string_view number(line);
            number.remove_prefix(3);
            if (number.ends_with(" %")) // a share's result
                number.remove_suffix(2);
            if (!calc::ReadNumber(number))
                std::abort();
        }
    }
    void scrollToNewest() override {}
    void showMessage(calc::Message) override {}
    void setKeyLook(calc::Key, bool) override {}
    void holdLooks(int) override {}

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
        case 24: // Pi released away from its button: no click
            engine.press(calc::Key::Pi);
            engine.release(calc::Key::Pi, false);
            break;
        case 25: // text from another program dropped onto the display
            engine.setDisplay(text());
            break;
        case 26: // a tape line dropped on the display label, which echoes it
            engine.dropTapeLine(text(), true);
            break;
        case 27: // a tape line dropped on the grouped copy
            engine.dropTapeLine(text(), false);
            break;
        case 28: // the clipboard pasted: taken only as a number
            engine.paste(text());
            break;
        default:
            key(static_cast<calc::Key>((op % 32) % 24));
            break;
        }
        check();
    }

private:
    void key(calc::Key k)
    {
        engine.press(k);
        engine.release(k);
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
        if (engine.state().EntryMode < calc::Cleared ||
            engine.state().EntryMode > calc::EntryCleared)
            __builtin_trap();
        if (!std::isfinite(engine.state().Accumulator) || !std::isfinite(engine.state().Operand2) ||
            !std::isfinite(engine.state().PercentRate) ||
            !std::isfinite(engine.state().ShareTimes100))
            __builtin_trap();
        if (engine.state().OperandCount < 0)
            __builtin_trap();
    }

    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    Host host;

public:
    calc::Engine engine{host};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Driver driver(data, size);
    driver.run();
    return 0;
}
