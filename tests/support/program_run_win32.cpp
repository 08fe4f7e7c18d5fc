/*
 * Runs a program as a child process on Windows, with its standard streams tied to pipes or files,
 * and collects its output, exit status and whether it hung. run_program prepares the stream
 * handles first, joins the words of program_command into one line through quoted, and starts the
 * child. It then writes the input while two threads run read_all into the result, waits for the
 * exit, and joins the threads before it returns. The child's handles must be closed here after the
 * start, or the readers would never see the end of their pipes.
 */
#include "support/program_run.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <thread>

namespace vx::test {
namespace {

// One word of a command line as the C runtime splits it again: quoted when
// it holds a blank or a quote, backslashes doubled before a quote.
std::string quoted(const std::string& word) {
  // An empty word has to be quoted too, or it would vanish between two blanks.
  if (!word.empty() && word.find_first_of(" \t\n\v\"") == std::string::npos) return word;
  std::string out(1, '"');
  std::size_t backslashes = 0;
  for (char c : word) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are special only before a quote: a\"b has one, so three and the quote are
    // written, while the one in C:\x y stays single.
    out.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    out += c;
  }
  // The closing quote follows these, so they are doubled as well.
  out.append(2 * backslashes, '\\');
  out += '"';
  return out;
}

// Nulling the handle makes a second call harmless; run_program may close in_writer twice.
void close_handle(HANDLE& h) {
  if (h != nullptr && h != INVALID_HANDLE_VALUE) CloseHandle(h);
  h = nullptr;
}

// A pipe whose one end the child inherits.
void make_pipe(HANDLE& child_end, HANDLE& own_end, bool child_reads) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE read_end = nullptr;
  HANDLE write_end = nullptr;
  CreatePipe(&read_end, &write_end, &inherit, 0);
  child_end = child_reads ? read_end : write_end;
  own_end = child_reads ? write_end : read_end;
  // Both ends start out inheritable. A child holding the writer of its own input would never read
  // the end of it.
  SetHandleInformation(own_end, HANDLE_FLAG_INHERIT, 0);
}

// An inheritable handle of an existing file.
HANDLE open_inherited(const std::string& path, DWORD access) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
}

// Ends when the last write handle is closed, since ReadFile then fails. The string belongs to the
// reading thread until the join.
void read_all(HANDLE from, std::string* into) {
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(from, buffer, sizeof buffer, &got, nullptr) != 0 && got > 0) into->append(buffer, got);
}

}  // namespace

std::string program_directory() {
  char path[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string dir(path, n);
  return dir.substr(0, dir.find_last_of("\\/"));
}

RunResult run_program(const std::string& program, const RunOptions& options) {
  RunResult run;
  HANDLE child_in = nullptr, in_writer = nullptr;
  HANDLE child_out = nullptr, out_reader = nullptr;
  HANDLE child_err = nullptr, err_reader = nullptr;
  if (options.input_file.empty()) {
    make_pipe(child_in, in_writer, true);
  } else {
    child_in = open_inherited(options.input_file, GENERIC_READ);
  }
  if (!options.output_path.empty()) {
    // Append access without general write access sends the child's writes to the end of the file.
    child_out = open_inherited(options.output_path, FILE_APPEND_DATA);
  } else if (!options.close_output) {
    make_pipe(child_out, out_reader, false);
  }
  // With the reader closed before the start, the child's writes fail, and no reading thread is
  // started below.
  if (options.output_reader_gone) close_handle(out_reader);
  if (!options.close_error) make_pipe(child_err, err_reader, false);

  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = child_in;
  startup.hStdOutput = child_out;
  startup.hStdError = child_err;
  std::string command;
  for (const std::string& word : program_command(program, options.arguments)) {
    if (!command.empty()) command += ' ';
    command += quoted(word);
  }
  std::vector<char> line(command.begin(), command.end());
  line.push_back('\0');
  PROCESS_INFORMATION process{};
  bool started =
      CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, DETACHED_PROCESS, nullptr,
                     options.directory.empty() ? nullptr : options.directory.c_str(), &startup, &process) != 0;
  close_handle(child_in);
  close_handle(child_out);
  close_handle(child_err);

  // Both outputs read on threads of their own, so that neither pipe fills
  // and blocks the child while the input is written.
  std::thread out_thread, err_thread;
  if (out_reader != nullptr) out_thread = std::thread(read_all, out_reader, &run.out);
  if (err_reader != nullptr) err_thread = std::thread(read_all, err_reader, &run.err);
  // After a failed start the readers still finish, as no write end is left open.
  if (started) {
    if (options.while_running) options.while_running(static_cast<int>(process.dwProcessId));
    if (in_writer != nullptr) {
      DWORD done = 0;
      if (!options.input.empty()) {
        WriteFile(in_writer, options.input.data(), static_cast<DWORD>(options.input.size()), &done, nullptr);
      }
      // When held open, the child sees no end of input until it exits or times out.
      if (!options.hold_input_open) close_handle(in_writer);
    }
    if (WaitForSingleObject(process.hProcess, static_cast<DWORD>(options.timeout.count())) != WAIT_OBJECT_0) {
      run.hung = true;
      TerminateProcess(process.hProcess, 3);
      // TerminateProcess only begins the end, so after_exit must wait for this.
      WaitForSingleObject(process.hProcess, INFINITE);
    }
    // The process handle is still open here, which keeps the id from being reused.
    if (options.after_exit) options.after_exit(static_cast<int>(process.dwProcessId));
    DWORD status = 0;
    if (!run.hung && GetExitCodeProcess(process.hProcess, &status) != 0) run.status = static_cast<int>(status);
    close_handle(process.hProcess);
    close_handle(process.hThread);
  }
  close_handle(in_writer);
  if (out_thread.joinable()) out_thread.join();
  if (err_thread.joinable()) err_thread.join();
  close_handle(out_reader);
  close_handle(err_reader);
  return run;
}

std::vector<std::string> program_command(const std::string& program, const std::vector<std::string>& arguments) {
  // The tests and the programs run alike (natively, or both under wine).
  std::vector<std::string> words = {program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  return words;
}

bool under_emulator() { return false; }

}  // namespace vx::test
