// Key sequences for the checks that type through a real display server, and what the engine
// alone makes of them.
//   key_replay keys COUNT SEED   prints a sequence that shows no box (see key_bursts.h)
//   key_replay tape KEYS         prints the tape lines the keys append, one per line

#include "key_bursts.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    const std::string verb = argc > 1 ? argv[1] : "";
    if (verb == "keys" && argc == 4) {
        const std::string keys = calc::test::QuietKeys(std::strtoul(argv[2], nullptr, 10),
                                                       static_cast<unsigned>(std::atoi(argv[3])));
        std::printf("%s\n", keys.c_str());
        return 0;
    }
    if (verb == "tape" && argc == 3) {
        calc::test::Calc calc;
        calc.keys(argv[2]);
        for (const std::string& line : calc.host.tape)
            std::printf("%s\n", line.c_str());
        return 0;
    }
    if (verb == "displays" && argc == 3) {
        calc::test::Calc calc;
        for (const char c : std::string(argv[2])) {
            calc::test::Press(calc.engine, c);
            std::printf("%c %s\n", c, calc.engine.display().c_str());
        }
        return 0;
    }
    std::fprintf(stderr, "usage: key_replay keys COUNT SEED | key_replay tape KEYS\n");
    return 2;
}
