#pragma once

// A fresh folder under the system's temporary folder for each test, removed with everything in
// it afterwards, and the few file helpers the file tests share. Plain C++ and GoogleTest: the
// window-free suites use it without Qt.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

// Base is testing::Test or a testing::TestWithParam<...>.
template <class Base = testing::Test> class InTempFolder : public Base {
protected:
    void SetUp() override
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "calc_test.XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
        dir = pattern;
    }
    void TearDown() override
    {
        namespace fs = std::filesystem;
        std::error_code ec;
        // A test may have taken its own rights on the folder away.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir, ec);
    }

    std::string path(const std::string& name) const { return (dir / name).string(); }

    static void put(const std::string& file, const std::string& bytes)
    {
        std::ofstream(file, std::ios::binary) << bytes;
    }
    static std::string get(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Names in a folder (the test folder by default): a left-over temporary file shows here.
    std::set<std::string> names(const std::string& folder = {}) const
    {
        std::set<std::string> result;
        for (const auto& entry : std::filesystem::directory_iterator(
                 folder.empty() ? dir : std::filesystem::path(folder)))
            result.insert(entry.path().filename().string());
        return result;
    }

    std::filesystem::path dir;
};

using TempFolder = InTempFolder<>;
using Names = std::set<std::string>;
