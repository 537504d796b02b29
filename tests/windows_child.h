// Starting a program of the build on Windows with the standard handles that
// a test chooses, and waiting for its end.
#pragma once

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <string>
#include <vector>

struct windows_child {
    PROCESS_INFORMATION process{};        // process.hProcess is null if it did not start
    HANDLE input = INVALID_HANDLE_VALUE;  // the writing end of its standard input
};

// Handles that a child inherits.
inline SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};

// Starts `path` with `args`, its standard output on `out` and its standard
// error on `err` (inheritable handles, or INVALID_HANDLE_VALUE for none),
// and its standard input on a pipe that stays open until finish_child.
windows_child start_child(const std::string& path, const std::vector<std::string>& args, HANDLE out,
                          HANDLE err);

// Closes its standard input and waits for its end (30 s at most); its exit
// status, STILL_ACTIVE if it has not ended.
DWORD finish_child(windows_child& c);
