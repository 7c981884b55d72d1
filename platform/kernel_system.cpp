// The module's file name, the version, the Windows folder, the current folder and free
// disk space (platform/kernel.h).

#include <sys/statvfs.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/kernel.h"
#include "platform/path.h"
#include "platform/win32.h"

namespace {

DWORD copyOut(const std::string& text, char* buffer, DWORD size) {
  if (!buffer || size == 0) return 0;
  const size_t n = text.size() < size - 1 ? text.size() : size - 1;
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return static_cast<DWORD>(n);
}

std::string executablePath() {
  char buffer[4096];
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

}  // namespace

std::string cv_moduleFileName(HMODULE module) {
  if (module == 0 || module == GetModuleHandleA(nullptr)) return executablePath();
  return cv_modulePath(module);
}

DWORD GetModuleFileNameA(HMODULE module, char* buffer, DWORD size) {
  const std::string path = cv_moduleFileName(module);
  if (path.empty()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  if (size && path.size() >= size) SetLastError(ERROR_INSUFFICIENT_BUFFER);
  return copyOut(path, buffer, size);
}

DWORD GetVersion() {
  utsname name{};
  unsigned major = 0, minor = 0;
  if (::uname(&name) == 0) std::sscanf(name.release, "%u.%u", &major, &minor);
  return 0x80000000u | (minor & 0xFF) << 8 | (major & 0xFF);
}

std::string cv_windowsFolder() {
  if (const char* dir = std::getenv("CV_WINDIR"); dir && *dir) return dir;
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config) return std::string(config) + "/corvina";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/.config/corvina";
}

UINT GetWindowsDirectoryA(char* buffer, UINT size) {
  const std::string folder = cv_windowsFolder();
  if (!buffer || size <= folder.size()) return static_cast<UINT>(folder.size() + 1);  // the size it needs
  return copyOut(folder, buffer, size);
}

BOOL SetCurrentDirectoryA(const char* folder) {
  std::string host;
  if (!folder || cv_pathHost(folder, host) != 0 || ::chdir(host.c_str()) != 0) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return 0;
  }
  return 1;
}

BOOL GetDiskFreeSpaceExA(const char* root, uint64_t* freeToCaller, uint64_t* total, uint64_t* free) {
  std::string host = ".";
  if (root && *root && cv_pathHost(root, host) != 0) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return 0;
  }
  if (host.empty()) host = "/";
  struct statvfs fs{};
  if (::statvfs(host.c_str(), &fs) != 0) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return 0;
  }
  const uint64_t unit = fs.f_frsize ? fs.f_frsize : fs.f_bsize;
  if (freeToCaller) *freeToCaller = static_cast<uint64_t>(fs.f_bavail) * unit;
  if (total) *total = static_cast<uint64_t>(fs.f_blocks) * unit;
  if (free) *free = static_cast<uint64_t>(fs.f_bfree) * unit;
  return 1;
}
