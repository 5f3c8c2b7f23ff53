/*
 * Reads the login value and the themed shortcut through the registry and shell interfaces, and
 * saves and restores both around a test. KeptBackgroundEntries takes its copy with the same read
 * functions the tests use, and its destructor writes the copy back, or deletes the entry if there
 * was none. Shortcut arguments go through command_words, so they are compared as words and not as
 * raw text.
 */
#include "background_entry_reads.hpp"

#include "temp_dir.hpp"

#include <gtest/gtest.h>
#include <windows.h>
#include <knownfolders.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <wrl/client.h>

namespace tintorel::testing {
namespace {

constexpr const wchar_t* run_key = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const wchar_t* agent_value = L"Tintorel agent";

// No file gives nullopt and an empty file gives an empty string, so the restore can tell deleting
// from rewriting.
std::optional<std::string> file_bytes(const std::filesystem::path& file) {
  if (!std::filesystem::exists(file)) return std::nullopt;
  return read_file(file);
}

}  // namespace

std::optional<std::wstring> login_value() {
  DWORD bytes = 0;
  // Without a buffer the call only reports the size in bytes, closing null included.
  if (::RegGetValueW(HKEY_CURRENT_USER, run_key, agent_value, RRF_RT_REG_SZ, nullptr, nullptr, &bytes) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  std::wstring data(bytes / sizeof(wchar_t), L'\0');
  EXPECT_EQ(::RegGetValueW(HKEY_CURRENT_USER, run_key, agent_value, RRF_RT_REG_SZ, nullptr, data.data(), &bytes),
            ERROR_SUCCESS);
  // The second call has put the size it wrote into `bytes`. For "ab" that is 6 bytes, and 6 / 2 -
  // 1 leaves 2 characters.
  data.resize(bytes / sizeof(wchar_t) - 1);  // without the closing null
  return data;
}

std::filesystem::path themed_shortcut_file() {
  wchar_t* folder = nullptr;
  EXPECT_TRUE(SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_Programs, KF_FLAG_DEFAULT, nullptr, &folder)));
  // The path is copied before the shell's buffer is freed.
  const std::filesystem::path programs(folder);
  ::CoTaskMemFree(folder);
  return programs / L"Codex (themed).lnk";
}

Shortcut read_shortcut(const std::filesystem::path& file) {
  EXPECT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  Shortcut read;
  {
    // The inner block makes both COM pointers release their objects before CoUninitialize runs.
    Microsoft::WRL::ComPtr<IShellLinkW> link;
    Microsoft::WRL::ComPtr<IPersistFile> persisted;
    EXPECT_TRUE(SUCCEEDED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&link))));
    EXPECT_TRUE(SUCCEEDED(link.As(&persisted)));
    EXPECT_TRUE(SUCCEEDED(persisted->Load(file.c_str(), STGM_READ))) << file;
    wchar_t text[INFOTIPSIZE] = {};
    EXPECT_TRUE(SUCCEEDED(link->GetPath(text, MAX_PATH, nullptr, SLGP_RAWPATH)));
    read.target = text;
    EXPECT_TRUE(SUCCEEDED(link->GetArguments(text, INFOTIPSIZE)));
    // CommandLineToArgvW parses the first word by the rules for a program name, and returns the
    // running program's path for an empty line. A placeholder word goes in front and is erased
    // afterwards, so no arguments gives an empty list.
    read.arguments = command_words(std::wstring(L"program ") + text);
    read.arguments.erase(read.arguments.begin());
    EXPECT_TRUE(SUCCEEDED(link->GetDescription(text, INFOTIPSIZE)));
    read.description = text;
  }
  ::CoUninitialize();
  return read;
}

std::vector<std::wstring> command_words(const std::wstring& line) {
  int count = 0;
  wchar_t** words = ::CommandLineToArgvW(line.c_str(), &count);
  std::vector<std::wstring> split(words, words + count);
  ::LocalFree(words);
  return split;
}

KeptBackgroundEntries::KeptBackgroundEntries()
    : login_value_(login_value()), shortcut_(file_bytes(themed_shortcut_file())) {}

KeptBackgroundEntries::~KeptBackgroundEntries() {
  if (login_value_) {
    // REG_SZ data is measured in bytes with its closing null: two characters take (2 + 1) * 2 = 6.
    const auto bytes = static_cast<DWORD>((login_value_->size() + 1) * sizeof(wchar_t));
    ::RegSetKeyValueW(HKEY_CURRENT_USER, run_key, agent_value, REG_SZ, login_value_->c_str(), bytes);
  } else {
    ::RegDeleteKeyValueW(HKEY_CURRENT_USER, run_key, agent_value);
  }
  if (shortcut_) {
    write_file(themed_shortcut_file(), *shortcut_);
  } else {
    // The overload with an error code does not throw for a file system error, which must not
    // escape a destructor.
    std::error_code ignored;
    std::filesystem::remove(themed_shortcut_file(), ignored);
  }
}

}  // namespace tintorel::testing
