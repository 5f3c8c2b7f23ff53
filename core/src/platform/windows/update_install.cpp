/*
 * Updates the program by handing an MSI package to Windows Installer. install_update writes the
 * package to a temporary file, starts msiexec on it and returns without waiting, so success means
 * that the installer has started, not that it has finished.
 */
#include "platform/update_install.hpp"

#include "platform/whole_file.hpp"
#include "platform/windows/command_line.hpp"

#include <windows.h>

#include <string>
#include <system_error>

namespace tintorel::platform {
namespace {

// Reads the thread's last error, so it must run before another system call changes it.
std::string system_reason() { return std::system_category().message(static_cast<int>(::GetLastError())); }

Result<std::filesystem::path> installer_file() {
  wchar_t folder[MAX_PATH + 1];
  const DWORD length = ::GetTempPathW(MAX_PATH + 1, folder);
  // When the buffer is too small the result is the size needed, which exceeds MAX_PATH, and the
  // buffer holds no path.
  if (length == 0 || length > MAX_PATH) return std::unexpected("no temporary folder: " + system_reason());
  return std::filesystem::path(folder) / (L"tintorel-update-" + std::to_wstring(::GetCurrentProcessId()) + L".msi");
}

}  // namespace

std::string_view update_target() { return "windows-x86_64"; }

bool updates_itself(const std::filesystem::path&) { return true; }

Result<void> install_update(const std::filesystem::path&, std::string_view artifact) {
  const auto installer = installer_file();
  if (!installer) return std::unexpected(installer.error());
  if (auto written = write_whole_file(*installer, artifact); !written) {
    return std::unexpected("write the installer " + installer->string() + ": " + written.error());
  }
  wchar_t system_folder[MAX_PATH + 1];
  const UINT length = ::GetSystemDirectoryW(system_folder, MAX_PATH + 1);
  if (length == 0 || length > MAX_PATH) return std::unexpected("no system folder: " + system_reason());
  // The full path keeps an msiexec.exe in the current folder or on PATH from being started
  // instead.
  const std::filesystem::path msiexec = std::filesystem::path(system_folder) / L"msiexec.exe";
  std::wstring line = windows::command_line(msiexec.wstring(), {L"/i", installer->wstring(), L"/passive"});

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // In a process group of its own, the installer is not stopped by a Ctrl+C meant for this
  // program.
  if (!::CreateProcessW(msiexec.c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_NEW_PROCESS_GROUP, nullptr,
                        nullptr, &startup, &process)) {
    return std::unexpected("start the installer: " + system_reason());
  }
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  // The package stays on disk, as the installer may still be reading it.
  return {};
}

}  // namespace tintorel::platform
