/*
 * Starts a child with inherited standard handles and a pipe as its input, then ends that input and
 * waits; hProcess stays null if either the pipe or the process cannot be created.
 */
#include "windows_child.h"

windows_child start_child(const std::string& path, const std::vector<std::string>& args, HANDLE out,
                          HANDLE err) {
    windows_child c;
    HANDLE read_end;
    if (!CreatePipe(&read_end, &c.input, &inheritable, 0))
        return c;
    // The child must not inherit the writing end: holding it open itself, it would never see its
    // input end.
    SetHandleInformation(c.input, HANDLE_FLAG_INHERIT, 0);
    std::string command = "\"" + path + "\"";
    for (const auto& a : args)
        command += " " + a;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = read_end;
    startup.hStdOutput = out;
    startup.hStdError = err;
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &c.process))
        c.process.hProcess = nullptr;
    CloseHandle(read_end);
    return c;
}

DWORD finish_child(windows_child& c) {
    // Closed before the wait, so that a child still reading reaches the end of its input.
    CloseHandle(c.input);
    WaitForSingleObject(c.process.hProcess, 30000);
    DWORD status = STILL_ACTIVE;
    GetExitCodeProcess(c.process.hProcess, &status);
    CloseHandle(c.process.hProcess);
    CloseHandle(c.process.hThread);
    return status;
}
