// Program file names on the host file system: separators, drive prefix, letter case.
#include "platform/path.h"

#include <dirent.h>
#include <sys/stat.h>
#include <strings.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <string_view>

namespace {

bool exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// The entry of folder (host name, "" for the current folder) equal to name ignoring case.
bool findEntry(const std::string& folder, const std::string& name, std::string& found) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return false;
  bool ok = false;
  while (dirent* entry = ::readdir(dir)) {
    if (::strcasecmp(entry->d_name, name.c_str()) == 0) {
      found = entry->d_name;
      ok = true;
      break;
    }
  }
  ::closedir(dir);
  return ok;
}

}  // namespace

bool cv_pathHasDrive(const char* name) {
  return name && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':';
}

int cv_pathHost(const char* name, std::string& host) {
  host.clear();
  if (!name) return ENOENT;
  if (cv_pathHasDrive(name)) name += 2;
  std::string written(name);
  for (char& c : written)
    if (c == '\\') c = '/';
  if (written.empty()) return ENOENT;
  if (written.size() >= PATH_MAX) return ENAMETOOLONG;
  // Components longer than the host allows fail instead of being cut.
  size_t start = 0;
  while (start <= written.size()) {
    size_t end = written.find('/', start);
    if (end == std::string::npos) end = written.size();
    if (end - start > NAME_MAX) return ENAMETOOLONG;
    start = end + 1;
  }
  if (exists(written)) {
    host = std::move(written);
    return 0;
  }
  // Component by component: an existing component is kept, else the first entry that
  // matches it ignoring case; once nothing matches, the rest is kept as written.
  std::string built = written[0] == '/' ? "/" : "";
  bool matching = true;
  start = 0;
  while (start < written.size()) {
    size_t end = written.find('/', start);
    if (end == std::string::npos) end = written.size();
    std::string part = written.substr(start, end - start);
    start = end + 1;
    if (part.empty()) continue;
    std::string folder = built;
    if (!folder.empty() && folder.back() == '/' && folder.size() > 1) folder.pop_back();
    if (matching && part != "." && part != ".." && !exists(built + part)) {
      std::string found;
      if (findEntry(folder, part, found))
        part = found;
      else
        matching = false;
    }
    built += part;
    if (end < written.size()) built += '/';
  }
  host = std::move(built);
  return 0;
}

std::string cv_pathCurDir() {
  char buffer[PATH_MAX];
  if (!::getcwd(buffer, sizeof buffer)) return "";
  std::string_view dir(buffer);
  while (!dir.empty() && dir.front() == '/') dir.remove_prefix(1);
  while (!dir.empty() && dir.back() == '/') dir.remove_suffix(1);
  return std::string(dir);
}

bool cv_pathMatch(const char* pattern, const char* text) {
  // Iterative match with one backtracking point for the last "*".
  const char* starPattern = nullptr;
  const char* starText = nullptr;
  while (*text) {
    if (*pattern == '*') {
      starPattern = ++pattern;
      starText = text;
    } else if (*pattern == '?' ||
               std::toupper(static_cast<unsigned char>(*pattern)) ==
                   std::toupper(static_cast<unsigned char>(*text))) {
      ++pattern;
      ++text;
    } else if (starPattern) {
      pattern = starPattern;
      text = ++starText;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  return *pattern == '\0';
}
