// Capturing console statements on Windows: a temporary file for the bytes,
// and a message-mode named pipe for the writes, since it keeps the
// boundary of every write.
#include "capture.h"

#define WIN32_LEAN_AND_MEAN
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <atomic>
#include <stdexcept>
#include <thread>

#include "capture_file.h"

namespace {

// A C runtime file descriptor that owns `handle`.
int descriptor_of(HANDLE handle, int flags) {
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), flags | _O_BINARY);
    if (fd < 0) {
        CloseHandle(handle);
        throw std::runtime_error("_open_osfhandle failed");
    }
    return fd;
}

}  // namespace

std::string capture_console(const std::function<void()>& body) {
    wchar_t folder[MAX_PATH + 1];
    wchar_t path[MAX_PATH + 1];
    if (GetTempPathW(MAX_PATH + 1, folder) == 0 || GetTempFileNameW(folder, L"con", 0, path) == 0)
        throw std::runtime_error("no temporary file name");
    const HANDLE file = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot create a temporary file");
    return capture_into_file(descriptor_of(file, _O_RDWR), body);
}

std::vector<std::string> capture_writes(const std::function<void()>& body) {
    static std::atomic<unsigned> serial{0};
    const std::wstring name = L"\\\\.\\pipe\\console-capture-" + std::to_wstring(GetCurrentProcessId()) +
                              L"-" + std::to_wstring(serial++);
    const HANDLE server =
        CreateNamedPipeW(name.c_str(), PIPE_ACCESS_INBOUND,
                         PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT, 1, 0, 65536, 0, nullptr);
    if (server == INVALID_HANDLE_VALUE)
        throw std::runtime_error("CreateNamedPipe failed");
    const HANDLE client = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (client == INVALID_HANDLE_VALUE) {
        CloseHandle(server);
        throw std::runtime_error("cannot open the capture pipe");
    }
    ConnectNamedPipe(server, nullptr);  // already connected: ERROR_PIPE_CONNECTED
    // Each message is one write; one larger than the buffer comes in parts
    // (ERROR_MORE_DATA). The pipe ends when the writing end is closed.
    std::vector<std::string> pieces;
    std::thread reader([&] {
        std::vector<char> buffer(65536);
        bool whole = true;
        for (;;) {
            DWORD n = 0;
            const bool complete =
                ReadFile(server, buffer.data(), static_cast<DWORD>(buffer.size()), &n, nullptr);
            if (!complete && GetLastError() != ERROR_MORE_DATA)
                return;
            if (whole)
                pieces.emplace_back();
            pieces.back().append(buffer.data(), n);
            whole = complete;
        }
    });
    const int fd = descriptor_of(client, _O_WRONLY);
    run_attached(fd, body);
    _close(fd);
    reader.join();
    CloseHandle(server);
    return pieces;
}
