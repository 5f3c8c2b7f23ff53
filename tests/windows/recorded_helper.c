/* A stand-in for a system helper (tasklist.exe, where.exe, taskkill.exe) in the Windows
 * tests: copied into a folder under the helper's name, it appends the command line it
 * was given to NAME.calls beside itself, writes its process id to NAME.pid, then
 * - sleeps for ever when NAME.hang exists (a helper that never ends);
 * - sleeps the milliseconds NAME.sleep holds, when it exists;
 * - prints NAME.output to standard output and exits with the number NAME.exit holds
 *   (0 without it). */
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static wchar_t folder[MAX_PATH];
static wchar_t name[MAX_PATH];

static void beside(wchar_t* path, const wchar_t* suffix) { _snwprintf(path, MAX_PATH, L"%ls\\%ls.%ls", folder, name, suffix); }

static int read_all(const wchar_t* suffix, char* buffer, int size) {
  wchar_t path[MAX_PATH];
  beside(path, suffix);
  FILE* file = _wfopen(path, L"rb");
  if (file == NULL) return -1;
  int got = (int)fread(buffer, 1, (size_t)size - 1, file);
  fclose(file);
  buffer[got] = 0;
  return got;
}

static void append(const wchar_t* suffix, const wchar_t* text) {
  wchar_t path[MAX_PATH];
  beside(path, suffix);
  FILE* file = _wfopen(path, L"ab");
  if (file == NULL) return;
  int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, NULL, 0, NULL, NULL);
  char* bytes = malloc((size_t)length);
  WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes, length, NULL, NULL);
  fprintf(file, "%s\n", bytes);
  free(bytes);
  fclose(file);
}

int main(void) {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(NULL, self, MAX_PATH);
  wchar_t* slash = wcsrchr(self, L'\\');
  *slash = 0;
  wcscpy(folder, self);
  wcscpy(name, slash + 1);
  wchar_t* dot = wcsrchr(name, L'.');
  if (dot != NULL) *dot = 0;

  append(L"calls", GetCommandLineW());
  wchar_t pid[32];
  _snwprintf(pid, 32, L"%lu", GetCurrentProcessId());
  append(L"pid", pid);

  static char text[1 << 16];
  if (read_all(L"hang", text, sizeof text) >= 0) Sleep(INFINITE);
  if (read_all(L"sleep", text, sizeof text) > 0) Sleep((DWORD)atoi(text));
  int length = read_all(L"output", text, sizeof text);
  if (length > 0) {
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text, (DWORD)length, &written, NULL);
  }
  if (read_all(L"errors", text, sizeof text) > 0) {
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), text, (DWORD)strlen(text), &written, NULL);
  }
  return read_all(L"exit", text, sizeof text) > 0 ? atoi(text) : 0;
}
