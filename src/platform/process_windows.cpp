#include "platform/process.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>

#include "platform/windows_text.h"

namespace tarnwick::platform {
namespace {

UINT console_code_page_at_start = 0;

void restore_console_code_page() { SetConsoleOutputCP(console_code_page_at_start); }

// Terminal escapes (the progress line's "\x1b[K") are drawn, not shown, by a console that
// processes them; the consoles before Windows 10 do not, and keep their mode.
void process_terminal_escapes(DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  DWORD mode = 0;
  if (handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode)) {
    SetConsoleMode(handle, mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
  }
}

std::mutex interrupt_mutex;
std::function<void()> interrupt_handler;

// Windows calls this on a thread it makes for the purpose, where taking locks is allowed.
BOOL WINAPI on_console_event(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT: {
      std::function<void()> handler;
      {
        const std::lock_guard lock(interrupt_mutex);
        handler = interrupt_handler;
      }
      if (handler) handler();
      return TRUE;
    }
    default:
      return FALSE;
  }
}

}  // namespace

std::vector<std::string> command_line_arguments(int, char**) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return {};
  std::vector<std::string> arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(utf8_from_utf16(wide[i]));
  LocalFree(wide);
  return arguments;
}

void prepare_standard_streams() {
  console_code_page_at_start = GetConsoleOutputCP();
  // 0 without a console: nothing to set or to give back.
  if (console_code_page_at_start != 0 && console_code_page_at_start != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) {
    std::atexit(restore_console_code_page);
  }
  process_terminal_escapes(STD_OUTPUT_HANDLE);
  process_terminal_escapes(STD_ERROR_HANDLE);
  std::fflush(stdout);
  std::fflush(stderr);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

void call_on_interrupt(std::function<void()> handler) {
  {
    const std::lock_guard lock(interrupt_mutex);
    interrupt_handler = std::move(handler);
  }
  SetConsoleCtrlHandler(on_console_event, TRUE);
}

// A read of a console or a pipe waits on: Ctrl+C is heard, and ends the program once the read
// returns.
Os& interruptible_os() { return system_os(); }

void end_as_interrupted() { std::exit(130); }

}  // namespace tarnwick::platform
