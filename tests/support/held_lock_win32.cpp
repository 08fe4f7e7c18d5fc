/*
 * Keeps a file open from a second process, hold_file.exe, while a HeldFile lives. The constructor
 * starts it with pipes as its standard streams and blocks until its first line is complete or its
 * output ends; the destructor closes the pipes and waits for it to leave.
 */
#include "support/held_lock.h"

#include <vector>

#include "support/program_run.h"

namespace vx::test {

HeldFile::HeldFile(const std::string& path, const char* mode) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE child_out = nullptr;
  HANDLE child_in = nullptr;
  CreatePipe(&out_, &child_out, &inherit, 0);
  CreatePipe(&child_in, &in_, &inherit, 0);
  // The child must not inherit the parent's ends: with its own copy of in_ it would never see its
  // input end.
  SetHandleInformation(out_, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(in_, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = child_in;
  startup.hStdOutput = child_out;
  startup.hStdError = child_out;
  std::string command = "\"";
  command.append(program_directory()).append("\\hold_file.exe\" \"").append(path).append("\" ").append(mode);
  // CreateProcessA takes a writable, NUL-terminated buffer.
  std::vector<char> line(command.begin(), command.end());
  line.push_back('\0');
  started_ = CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, DETACHED_PROCESS, nullptr, nullptr, &startup,
                            &process_) != 0;
  // With these copies closed, ReadFile() fails once the child has gone, instead of blocking.
  CloseHandle(child_out);
  CloseHandle(child_in);
  if (!started_) return;
  // Its first line says whether the file is held.
  char c;
  DWORD got = 0;
  while (ReadFile(out_, &c, 1, &got, nullptr) != 0 && got == 1 && c != '\n') {
    if (c != '\r') said_ += c;
  }
}

// Closing its standard input lets the holder go.
HeldFile::~HeldFile() {
  CloseHandle(in_);
  CloseHandle(out_);
  if (!started_) return;
  if (WaitForSingleObject(process_.hProcess, 10000) != WAIT_OBJECT_0) TerminateProcess(process_.hProcess, 3);
  CloseHandle(process_.hProcess);
  CloseHandle(process_.hThread);
}

}  // namespace vx::test
