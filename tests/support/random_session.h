#pragma once

// A user who presses random keys, drops tape lines and, when allowed, drops any text on the
// display, from a seed so a failure can be replayed. The property tests check the engine's
// rules after each action; the engine benchmark times the same sessions.

#include "engine/numtext.h"
#include "fake_host.h"

#include <cmath>
#include <random>
#include <string>

namespace calc::test {

class RandomSession {
public:
    explicit RandomSession(unsigned seed) : rng(seed) {}

    std::string numberText()
    {
        std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
        std::uniform_int_distribution<int> exponent(-310, 308);
        double x = mantissa(rng) * std::pow(10.0, exponent(rng));
        if (!std::isfinite(x))
            x = 1e308;
        return NumberText(x);
    }

    // Blanks, digits, separators and symbols, but no letter of "inf" or "nan".
    std::string garbage()
    {
        static const std::string alphabet = "0123456789,,,--++EEe \t'.xyz\n\r%€ä";
        std::uniform_int_distribution<int> huge(0, 400);
        std::size_t length =
            huge(rng) == 0 ? 200000 : std::uniform_int_distribution<int>(0, 20)(rng);
        std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
        std::string text;
        for (std::size_t i = 0; i < length; ++i)
            text += alphabet[pick(rng)];
        return text;
    }

    // One user action; returns whether it put foreign text on the display.
    bool act(Engine& engine, bool allowGarbage)
    {
        std::uniform_int_distribution<int> kind(0, 99);
        const int k = kind(rng);
        if (k < 4) {
            // A tape line dropped on the display.
            engine.dropTapeLine("   " + numberText(), k < 2);
            return false;
        }
        if (k < 7 && allowGarbage) {
            // Mostly mixed symbols; sometimes a text a drop or a recall really leaves.
            static const char* const plain[] = {"", "-", ",", "-,", "abc", " ", "E+5"};
            std::uniform_int_distribution<int> which(0, 9);
            const int w = which(rng);
            engine.setDisplay(w < 7 ? std::string(plain[w]) : garbage());
            return true;
        }
        std::uniform_int_distribution<std::size_t> pick(0, KeyChars.size() - 1);
        lastKey = KeyChars[pick(rng)];
        Press(engine, lastKey);
        return false;
    }

    std::mt19937 rng;
    char lastKey = ' ';
};

} // namespace calc::test
