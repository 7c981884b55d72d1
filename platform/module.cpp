// Libraries: LoadLibraryA and friends over dlopen/dlsym.
//
// A module handle is a small number above 32 (0x100 + index into an append-only table),
// so it can travel through the language as a plain number. Loading the same file again
// gives the same handle. Libraries are opened with RTLD_NODELETE: a module library that
// registered its symbols with the machine must stay mapped until the process ends, and
// the machine cannot tell which libraries did.

#include <dirent.h>
#include <dlfcn.h>
#include <strings.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <fstream>
#include <iterator>

#include "platform/path.h"
#include "platform/res/res.h"
#include "platform/win32.h"

namespace {

struct Module {
  void* dl;
  std::string path;
  int references;
};

constexpr HMODULE kFirstHandle = 0x100;
std::vector<Module> s_modules;

std::string executableFolder() {
  char buffer[4096];
  ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return ".";
  buffer[n] = '\0';
  std::string path(buffer);
  auto slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

// The entry of folder whose name equals name ignoring case, or "" when there is none.
std::string findInFolder(const std::string& folder, const std::string& name) {
  std::string exact = folder + "/" + name;
  if (::access(exact.c_str(), F_OK) == 0) return exact;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return "";
  std::string found;
  while (dirent* entry = ::readdir(dir)) {
    if (strcasecmp(entry->d_name, name.c_str()) == 0) {
      found = folder + "/" + entry->d_name;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

HMODULE handleFor(void* dl, const std::string& path) {
  for (size_t i = 0; i < s_modules.size(); ++i) {
    if (s_modules[i].dl == dl) {
      if (s_modules[i].references > 0) ::dlclose(dl);  // the table already holds one reference
      ++s_modules[i].references;
      return kFirstHandle + static_cast<HMODULE>(i);
    }
  }
  s_modules.push_back({dl, path, 1});
  return kFirstHandle + static_cast<HMODULE>(s_modules.size() - 1);
}

Module* moduleOf(HMODULE handle) {
  if (handle < kFirstHandle || handle - kFirstHandle >= s_modules.size()) return nullptr;
  return &s_modules[handle - kFirstHandle];
}

void* open(const std::string& path) { return ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE); }

// A file whose content is a .res image is loaded as a module of resources only.
bool isResourceFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  uint8_t head[32];
  return in.read(reinterpret_cast<char*>(head), sizeof head) && cv_resLooksLikeRes(head, sizeof head);
}

HMODULE loadFile(const std::string& path) {
  if (isResourceFile(path)) return cv_moduleLoadData(path);
  void* dl = open(path);
  return dl ? handleFor(dl, path) : 0;
}

}  // namespace

HMODULE cv_moduleLoadData(const std::string& path) {
  for (size_t i = 0; i < s_modules.size(); ++i)
    if (!s_modules[i].dl && s_modules[i].path == path && s_modules[i].references > 0) {
      ++s_modules[i].references;
      return kFirstHandle + static_cast<HMODULE>(i);
    }
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  HMODULE handle = kFirstHandle + static_cast<HMODULE>(s_modules.size());
  if (!cv_resAttach(handle, bytes.data(), bytes.size())) return 0;  // a lying file loads nothing
  s_modules.push_back({nullptr, path, 1});
  return handle;
}

void* cv_moduleNative(HMODULE handle) {
  Module* module = moduleOf(handle);
  return module && module->references > 0 ? module->dl : nullptr;
}

HMODULE LoadLibraryA(const char* name) {
  if (!name || !*name) return 0;
  std::string file(name);
  for (char& c : file) {
    if (c == '\\') c = '/';
  }
  if (file.size() >= 2 && file[1] == ':') file.erase(0, 2);  // a drive prefix is dropped
  auto slash = file.rfind('/');
  std::string base = slash == std::string::npos ? file : file.substr(slash + 1);
  if (base.find('.') == std::string::npos) {
    base += ".dll";
    file += ".dll";
  }
  if (slash != std::string::npos) {
    // A name with a folder: every component in any letter case, as programs write names.
    std::string path;
    if (cv_pathHost(file.c_str(), path) != 0 || ::access(path.c_str(), F_OK) != 0) return 0;
    return loadFile(path);
  }
  // A name without a folder is first the loaded module of that name, wherever it was
  // loaded from (a module library is never mapped, and registered, twice); then it is
  // searched in the executable's folder, the current folder and the system's search path.
  if (HMODULE loaded = GetModuleHandleA(base.c_str())) {
    ++moduleOf(loaded)->references;
    return loaded;
  }
  for (const std::string& folder : {executableFolder(), std::string(".")}) {
    std::string path = findInFolder(folder, base);
    if (path.empty()) continue;
    if (HMODULE h = loadFile(path)) return h;
  }
  if (void* dl = open(base)) return handleFor(dl, base);
  return 0;
}

BOOL FreeLibrary(HMODULE handle) {
  Module* module = moduleOf(handle);
  if (!module || module->references <= 0 || module->path.empty()) return 0;
  if (--module->references == 0) {
    if (module->dl) ::dlclose(module->dl);
    else cv_resDetach(handle);
  }
  return 1;
}

FARPROC GetProcAddress(HMODULE handle, const char* name) {
  Module* module = moduleOf(handle);
  if (!module || module->references <= 0 || !name || !module->dl) return nullptr;  // data modules export nothing
  return reinterpret_cast<FARPROC>(::dlsym(module->dl, name));
}

HMODULE GetModuleHandleA(const char* name) {
  if (!name) {
    for (size_t i = 0; i < s_modules.size(); ++i) {
      if (s_modules[i].path.empty()) return kFirstHandle + static_cast<HMODULE>(i);
    }
    s_modules.push_back({::dlopen(nullptr, RTLD_NOW), "", 1});
    return kFirstHandle + static_cast<HMODULE>(s_modules.size() - 1);
  }
  std::string wanted(name);
  if (wanted.find('.') == std::string::npos) wanted += ".dll";
  for (size_t i = 0; i < s_modules.size(); ++i) {
    const std::string& path = s_modules[i].path;
    std::string base = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    if (s_modules[i].references > 0 && strcasecmp(base.c_str(), wanted.c_str()) == 0) {
      return kFirstHandle + static_cast<HMODULE>(i);
    }
  }
  return 0;
}

std::string cv_modulePath(HMODULE handle) {
  const Module* module = moduleOf(handle);
  return module && module->references > 0 ? module->path : std::string();
}
