// The console's code page on Windows. A program whose standard output is a
// console shows its code page 866 text as Cyrillic, whatever page the
// console had, and leaves the console with that page on every way out: the
// end of main, an error report, Ctrl-C. With its output elsewhere it leaves
// the console alone.
//
// The programs run on a console that this test has to itself, since it
// sends Ctrl-C to every process of the console: its own if no other process
// shares it, else a new one. Where none can be had (under wine a new
// console needs a display, or a terminal) the tests are skipped, or fail
// with CONSOLE_REQUIRED=1 set.
#include <gtest/gtest.h>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "cp866.h"
#include "programs.h"
#include "windows_child.h"

namespace {

// Code page 866 bytes as the system decodes them.
std::wstring from_866(const std::string& bytes) {
    std::wstring text(bytes.size(), L'\0');
    const int n = MultiByteToWideChar(866, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(),
                                      static_cast<int>(text.size()));
    text.resize(static_cast<std::size_t>(n));
    return text;
}

std::wstring without_trailing_blanks(std::wstring row) {
    row.resize(row.find_last_not_of(L' ') + 1);
    return row;
}

// The rows that the bytes give on a cleared screen, trailing blanks removed
// (every line is shorter than the screen is wide), and one empty row after
// them, where the cursor stands.
std::vector<std::wstring> rows_of(const std::string& bytes) {
    std::vector<std::wstring> rows(1);
    for (const wchar_t c : from_866(bytes)) {
        if (c == L'\n')
            rows.emplace_back();
        else if (c != L'\r')
            rows.back() += c;
    }
    while (rows.size() > 1 && rows.back().empty())
        rows.pop_back();
    for (auto& row : rows)
        row = without_trailing_blanks(row);
    rows.emplace_back();
    return rows;
}

// What the console fixture writes before it waits.
const std::string waiting{cp866("Жду конца ввода").view()};

BOOL WINAPI keep_running(DWORD event) { return event == CTRL_C_EVENT; }

class CodePage : public testing::Test {
protected:
    void SetUp() override {
        DWORD processes[2];
        if (GetConsoleOutputCP() == 0 || GetConsoleProcessList(processes, 2) != 1) {  // none, or shared
            FreeConsole();
            AllocConsole();
        }
        if (GetConsoleOutputCP() ==
            0) {  // still none, or one without a code page (wine's without a terminal)
            if (std::getenv("CONSOLE_REQUIRED") != nullptr)
                FAIL() << "no console of its own (under wine, a console needs a display: run under xvfb-run)";
            GTEST_SKIP() << "no console of its own (under wine, run it with a display, as under xvfb-run)";
        }
        screen_ = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              &inheritable, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(screen_, INVALID_HANDLE_VALUE);
        original_page_ = GetConsoleOutputCP();
        // This process outlives the Ctrl-C of a run; the programs take it.
        SetConsoleCtrlHandler(nullptr, FALSE);
        SetConsoleCtrlHandler(keep_running, TRUE);
    }

    void TearDown() override {
        if (screen_ == INVALID_HANDLE_VALUE)
            return;
        SetConsoleCtrlHandler(keep_running, FALSE);
        SetConsoleOutputCP(original_page_);
        CloseHandle(screen_);
    }

    void clear_screen() {
        CONSOLE_SCREEN_BUFFER_INFO info;
        ASSERT_TRUE(GetConsoleScreenBufferInfo(screen_, &info));
        width_ = info.dwSize.X;
        height_ = info.dwSize.Y;
        DWORD n;
        FillConsoleOutputCharacterW(screen_, L' ', static_cast<DWORD>(width_ * height_), COORD{0, 0}, &n);
        SetConsoleCursorPosition(screen_, COORD{0, 0});
    }

    std::vector<std::wstring> screen_rows(std::size_t count) {
        std::vector<std::wstring> rows;
        for (SHORT y = 0; y < height_ && rows.size() < count; ++y) {
            std::wstring row(static_cast<std::size_t>(width_), L' ');
            DWORD n = 0;
            ReadConsoleOutputCharacterW(screen_, row.data(), static_cast<DWORD>(width_), COORD{0, y}, &n);
            rows.push_back(without_trailing_blanks(row));
        }
        return rows;
    }

    HANDLE screen_ = INVALID_HANDLE_VALUE;
    UINT original_page_ = 0;
    SHORT width_ = 0;
    SHORT height_ = 0;
};

// What a program writes on the console, and how it ends.
enum class run_kind { kvad, ekst, error_report, ctrl_c };

struct console_run {
    std::string path;
    std::vector<std::string> args;
    std::string written;
    DWORD status;
    bool interrupted;  // by Ctrl-C once the text is on the screen
};

const char* const run_names[] = {"kvad", "ekst", "error_report", "ctrl_c"};

void PrintTo(run_kind kind, std::ostream* os) { *os << run_names[static_cast<int>(kind)]; }

console_run run_of(run_kind kind) {
    switch (kind) {
    case run_kind::kvad:  // the end of main
        return {KVAD_PROGRAM, {}, golden("kvad.out"), 0, false};
    case run_kind::ekst:
        return {EKST_PROGRAM, {}, golden("ekst.out"), 0, false};
    case run_kind::error_report:  // the fixture's case after its record
        return {FAILURE_FIXTURE,
                {"divide_by_zero", "record"},
                "before" + report_text("REAL divide by zero ", " 2100") + "\r\n",
                1,
                false};
    case run_kind::ctrl_c:
        return {CONSOLE_FIXTURE, {}, waiting, 0, true};
    }
    return {};
}

// Each way out of a program, from a console that had another code page.
class ProgramOnTheConsole : public CodePage,
                            public testing::WithParamInterface<std::tuple<run_kind, UINT>> {};

TEST_P(ProgramOnTheConsole, ShowsCyrillicAndPutsThePageBack) {
    const auto [kind, old_page] = GetParam();
    const console_run c = run_of(kind);
    ASSERT_TRUE(SetConsoleOutputCP(old_page));
    clear_screen();
    const std::vector<std::wstring> expected = rows_of(c.written);
    windows_child run = start_child(c.path, c.args, screen_, screen_);
    ASSERT_NE(run.process.hProcess, nullptr);
    if (c.interrupted) {
        for (int i = 0; i < 1000 && screen_rows(expected.size()) != expected; ++i)
            Sleep(10);
        GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
        WaitForSingleObject(run.process.hProcess, 30000);
    }
    const DWORD status = finish_child(run);
    EXPECT_EQ(screen_rows(expected.size()), expected);
    EXPECT_EQ(GetConsoleOutputCP(), old_page);
    if (!c.interrupted) {
        EXPECT_EQ(status, c.status);
    }
}

std::string run_name(const testing::TestParamInfo<std::tuple<run_kind, UINT>>& info) {
    return std::string(run_names[static_cast<int>(std::get<0>(info.param))]) + "_from_page_" +
           std::to_string(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(WaysOut, ProgramOnTheConsole,
                         testing::Combine(testing::Values(run_kind::kvad, run_kind::ekst,
                                                          run_kind::error_report, run_kind::ctrl_c),
                                          testing::Values(437u, 1251u)),
                         run_name);

TEST_F(CodePage, OutputElsewhereLeavesTheConsoleAlone) {
    ASSERT_TRUE(SetConsoleOutputCP(437));
    const std::string file = testing::TempDir() + "console_fixture.out";
    const HANDLE out = CreateFileA(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   &inheritable, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(out, INVALID_HANDLE_VALUE);
    windows_child run = start_child(CONSOLE_FIXTURE, {}, out, out);
    CloseHandle(out);
    ASSERT_NE(run.process.hProcess, nullptr);
    // The record reaches the file while the program waits: its start is over.
    std::string written;
    for (int i = 0; i < 1000 && written.empty(); ++i) {
        Sleep(10);
        written = file_bytes(file);
    }
    EXPECT_EQ(GetConsoleOutputCP(), 437u);
    EXPECT_EQ(finish_child(run), 0u);
    EXPECT_EQ(file_bytes(file), waiting + "\r\n");
}

}  // namespace
