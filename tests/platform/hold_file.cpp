// Holds a file open the way another program (the game, a BBS) would, for the
// tests of the sharing modes:
//
//   hold_file PATH exclusive   share mode 0: nobody else may open it
//   hold_file PATH shared      others may read and write
//   hold_file PATH reader      as shared, but opened for reading only
//
// Opens PATH (which must exist), for reading and writing unless a reader,
// prints "held" and keeps it open until its standard input ends. Exit
// status 2 when the open fails.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  DWORD share = std::strcmp(argv[2], "exclusive") == 0 ? 0 : FILE_SHARE_READ | FILE_SHARE_WRITE;
  DWORD access = std::strcmp(argv[2], "reader") == 0 ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
  HANDLE file = CreateFileA(argv[1], access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    std::printf("failed %lu\n", GetLastError());
    return 2;
  }
  std::printf("held\n");
  std::fflush(stdout);
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  char byte;
  DWORD got = 0;
  while (ReadFile(input, &byte, 1, &got, nullptr) != 0 && got > 0) {
  }
  CloseHandle(file);
  return 0;
}
