// Captures the bytes that console statements write, for in-process tests.
#pragma once

#include <functional>
#include <string>
#include <vector>

// Runs `body` with the console attached to a fresh file in a fresh state,
// runs console_finish, and returns every byte written.
std::string capture_console(const std::function<void()>& body);

// The same, but returns each write(2) call as one piece, so that tests can
// see how records are handed over.
std::vector<std::string> capture_writes(const std::function<void()>& body);
