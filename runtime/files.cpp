// Low-level file functions, memo files, directory listings, drives and the environment.
#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/path.h"
#include "runtime/fs.h"
#include "runtime/syslib.h"
#include "runtime/textlib.h"
#include "vm/array.h"
#include "vm/extend.h"
#include "vm/memory.h"
#include "vm/startup.h"
#include "vm/vmerror.h"

namespace {

// Gives programs file access by handle, whole-file text reads and writes, directory listings, and
// queries about drives and the environment. The handle functions check their parameters, pass the
// work to the cv_fs layer and turn its answer into the return value. They share that layer's error
// code: FERROR reports it, some functions set it before they start, and CURDIR and CURDRIVE put it
// back so that asking does not disturb it. MEMOREAD and MEMOWRIT open and close a handle of their
// own. DIRECTORY goes to the host directly, using the path functions to find the folder and match
// names, then builds a sorted array of rows.
constexpr char kEndOfFile = 0x1A;

// A numeric parameter as a handle; false when the parameter is not numeric.
bool handleParam(int n, CvFHandle* handle) {
  // On failure *handle is left unset, so callers must test the answer before they use the handle.
  const CvItem* p = cv_param(n, ITEM_NUMERIC);
  if (!p) return false;
  *handle = static_cast<CvFHandle>(cv_itemGetNL(p));
  return true;
}

// Positions are 64-bit but travel as a double, which is exact up to 2^53.
void retPosition(uint64_t position) { cv_retnlen(static_cast<double>(position), 0, 0); }

// Drive number (1 = A) of a drive-letter parameter; 0 when absent or not a letter.
int driveParam(int n) {
  // Only the first character counts, in either case: "c:" gives 'C' - 'A' + 1 = 3. The 0 for "no
  // drive" is why the count starts at 1 here, while cv_fsChDrv is given a number that starts at 0.
  const CvItem* p = cv_param(n, ITEM_STRING);
  if (!p || cv_itemGetCLen(p) == 0) return 0;
  const unsigned char c = static_cast<unsigned char>(cv_itemGetCPtr(p)[0]);
  return std::isalpha(c) ? std::toupper(c) - 'A' + 1 : 0;
}

}  // namespace

CV_FUNC(FOPEN) {
  const CvItem* name = cv_param(1, ITEM_STRING);
  if (!name) {
    const CvItem* args[2] = {cv_paramError(1), cv_paramError(2)};
    cv_vmErrorBase(CV_EG_ARG, 2021, nullptr, "FOPEN", 0, static_cast<uint32_t>(std::min(cv_pcount(), 2)), args);
    cv_retni(-1);
    return;
  }
  const CvItem* mode = cv_param(2, ITEM_NUMERIC);
  cv_retni(cv_fsOpen(cv_itemGetCName(name), mode ? static_cast<uint16_t>(cv_itemGetNL(mode)) : 0));
}

CV_FUNC(FCREATE) {
  const CvItem* name = cv_param(1, ITEM_STRING);
  if (!name) {
    cv_retni(-1);
    return;
  }
  const CvItem* attr = cv_param(2, ITEM_NUMERIC);
  cv_retni(cv_fsCreate(cv_itemGetCName(name), attr ? static_cast<uint16_t>(cv_itemGetNL(attr)) : 0));
}

CV_FUNC(FWRITE) {
  CvFHandle handle;
  const CvItem* text = cv_param(2, ITEM_STRING);
  if (!handleParam(1, &handle) || !text) {
    cv_retni(0);
    return;
  }
  // The text's own length is the upper limit. An empty text therefore reaches the layer as a count
  // of 0, just like an explicit 0.
  uint32_t count = cv_itemGetCLen(text);
  if (const CvItem* c = cv_param(3, ITEM_NUMERIC)) {
    const double wanted = cv_itemGetND(c);
    // A count of 0 truncates the file at the position (the layer's rule); a negative
    // count writes nothing and must not truncate it.
    if (wanted < 0 || std::isnan(wanted)) {
      cv_retni(0);
      return;
    }
    // A larger count is ignored so that the write stays inside the text: with 5 bytes of text, 3
    // writes 3 and 100 writes 5. Comparing as doubles first keeps huge values away from the
    // conversion.
    if (wanted < count) count = static_cast<uint32_t>(wanted);
  }
  cv_retnl(static_cast<long>(cv_fsWrite(handle, cv_itemGetCPtr(text), count)));
}

// FREAD(handle, @buffer, count): reads into the start of the string passed by reference,
// at most its length; answers the bytes read.
CV_FUNC(FREAD) {
  CvFHandle handle;
  CvItem* buffer = cv_param(2, ITEM_STRING);
  const CvItem* c = cv_param(3, ITEM_NUMERIC);
  // Without a by-reference second parameter the bytes read would have nowhere to go, so nothing is
  // read and the file position stays put.
  if (!handleParam(1, &handle) || !buffer || !c || !(cv_parinfo(2) & ITEM_BYREF)) {
    cv_retni(0);
    return;
  }
  const uint32_t size = cv_itemGetCLen(buffer);
  const double wanted = cv_itemGetND(c);
  const uint32_t count = wanted <= 0 ? 0 : wanted < size ? static_cast<uint32_t>(wanted) : size;
  // The work is done on a full copy because the variable keeps its length: reading 3 bytes into a
  // 10-byte string replaces the first 3 and leaves the other 7 as they were. The program must use
  // the returned count to tell them apart.
  char* data = static_cast<char*>(cv_xgrab(size + 1));
  std::memcpy(data, cv_itemGetCPtr(buffer), size);
  const uint32_t got = count ? cv_fsRead(handle, data, count) : 0;
  cv_storclen(data, size, 2);
  cv_xfree(data);
  cv_retnl(static_cast<long>(got));
}

// FREADSTR(handle, count): up to count bytes, stopping before a NUL byte.
CV_FUNC(FREADSTR) {
  CvFHandle handle;
  const CvItem* c = cv_param(2, ITEM_NUMERIC);
  if (!handleParam(1, &handle) || !c || cv_itemGetND(c) <= 0) {
    cv_retc("");
    return;
  }
  const double wanted = cv_itemGetND(c);
  // One call reads at most 65535 bytes, whatever count was asked for.
  const uint32_t count = wanted > 65535 ? 65535 : static_cast<uint32_t>(wanted);
  char* data = static_cast<char*>(cv_xgrab(count + 1));
  uint32_t got = cv_fsRead(handle, data, count);
  const char* nul = static_cast<const char*>(std::memchr(data, '\0', got));
  // The cut shortens only the result. The file position has already moved past all the bytes read,
  // so the next read does not resume at the NUL.
  if (nul) got = static_cast<uint32_t>(nul - data);
  data[got] = '\0';
  // The buffer is handed over to the return value, so it must not be freed here.
  cv_retcAdopt(data, got);
}

CV_FUNC(FERROR) { cv_retni(cv_fsError()); }

CV_FUNC(FCLOSE) {
  // Clearing the code first lets the test after the close reflect this close alone, not an earlier
  // failure.
  cv_fsSetError(0);
  CvFHandle handle;
  if (!handleParam(1, &handle)) {
    cv_retl(false);
    return;
  }
  cv_fsClose(handle);
  cv_retl(cv_fsError() == 0);
}

CV_FUNC(FSEEK) {
  CvFHandle handle;
  const CvItem* offset = cv_param(2, ITEM_NUMERIC);
  if (!handleParam(1, &handle) || !offset) {
    cv_retni(0);
    return;
  }
  const CvItem* origin = cv_param(3, ITEM_NUMERIC);
  double off = cv_itemGetND(offset);
  // Offsets beyond what a file position can hold are clamped before the conversion.
  if (std::isnan(off)) off = 0;
  // 9.0e18 lies just below the int64_t limit of about 9.22e18, so the cast stays defined. NaN has
  // to be replaced before this, since clamp would let it through.
  off = std::clamp(off, -9.0e18, 9.0e18);
  retPosition(cv_fsSeek(handle, static_cast<int64_t>(off),
                        origin ? static_cast<uint16_t>(cv_itemGetNL(origin)) : static_cast<uint16_t>(CV_FS_SET)));
}

CV_FUNC(FERASE) {
  cv_fsSetError(3);
  const CvItem* name = cv_param(1, ITEM_STRING);
  cv_retni(name ? cv_fsDelete(cv_itemGetCName(name)) : -1);
}

// FRENAME(old, new): 0 or -1.
CV_FUNC(FRENAME) {
  const CvItem* from = cv_param(1, ITEM_STRING);
  const CvItem* to = cv_param(2, ITEM_STRING);
  cv_retni(from && to ? cv_fsRename(cv_itemGetCName(from), cv_itemGetCName(to)) : -1);
}

CV_FUNC(FILE) {
  const CvItem* name = cv_param(1, ITEM_STRING);
  cv_retl(name && cv_spFile(cv_itemGetCName(name), nullptr));
}

CV_FUNC(CURDIR) {
  // The error code is saved and put back, so a program can ask for the folder between a file
  // operation and its FERROR.
  const uint16_t saved = cv_fsError();
  char buffer[CV_PATH_MAX + 1];
  cv_fsCurDir(driveParam(1), buffer, sizeof buffer);
  cv_fsSetError(saved);
  cv_retc(buffer);
}

CV_FUNC(CURDRIVE) {
  const uint16_t saved = cv_fsError();
  // Taken before any change, so a call that switches drives answers the drive that was current
  // until then.
  const char current[2] = {static_cast<char>('A' + cv_fsCurDrv()), '\0'};
  if (const int drive = driveParam(1)) {
    // The attempt repeats for as long as the error handler answers 1; any other answer gives up
    // and leaves the loop.
    while (cv_fsChDrv(drive - 1) != 0) {
      const CvItem* args[1] = {cv_paramError(1)};
      CvErrorRequest request{};
      request.genCode = CV_EG_OPEN;
      request.subCode = 9999;
      request.description = "Operating system error";
      request.operation = "CURDRIVE";
      request.flags = CV_EF_CANRETRY | CV_EF_CANDEFAULT;
      request.severity = 2;
      request.argCount = 1;
      request.args = args;
      if (cv_vmErrorRaise(request) != 1) break;
    }
  }
  cv_fsSetError(saved);
  cv_retc(current);
}

CV_FUNC(MEMOREAD) {
  const CvItem* name = cv_param(1, ITEM_STRING);
  if (!name) {
    cv_retc("");
    return;
  }
  const CvFHandle handle = cv_fsOpen(cv_itemGetCName(name), CV_FO_READ | CV_FO_DENYNONE);
  if (handle == CV_FS_NONE) {
    cv_retc("");
    return;
  }
  const uint64_t size = cv_fsSeek(handle, 0, CV_FS_END);
  cv_fsSeek(handle, 0, CV_FS_SET);
  // A string holds at most 4 GiB - 1 bytes.
  const uint32_t want = size > 0xFFFFFFFEull ? 0xFFFFFFFEu : static_cast<uint32_t>(size);
  char* data = static_cast<char*>(cv_xgrab(static_cast<size_t>(want) + 1));
  uint32_t got = want ? cv_fsReadLarge(handle, data, want) : 0;
  cv_fsClose(handle);
  if (got && data[got - 1] == kEndOfFile) --got;
  data[got] = '\0';
  cv_retcAdopt(data, got);
}

CV_FUNC(MEMOWRIT) {
  const CvItem* name = cv_param(1, ITEM_STRING);
  const CvItem* text = cv_param(2, ITEM_STRING);
  if (!name || !text) {
    cv_retl(false);
    return;
  }
  const CvFHandle handle = cv_fsCreate(cv_itemGetCName(name), CV_FC_NORMAL);
  if (handle == CV_FS_NONE) {
    cv_retl(false);
    return;
  }
  const uint32_t length = cv_itemGetCLen(text);
  const bool all = cv_fsWriteLarge(handle, cv_itemGetCPtr(text), length) == length;
  cv_fsWriteLarge(handle, &kEndOfFile, 1);
  cv_fsClose(handle);
  cv_retl(all);
}

CV_FUNC(GETENV) {
  const CvItem* name = cv_param(1, ITEM_STRING);
  if (!name) {
    cv_retc("");
    return;
  }
  std::string key(cv_itemGetCPtr(name), cv_itemGetCLen(name));
  // The name ends at the first "=": "PATH=x" looks up PATH, and "=x" leaves nothing and gives the
  // empty string.
  key = key.substr(0, key.find('='));
  if (key.empty()) {
    cv_retc("");
    return;
  }
  // The text belongs to this function: it is either adopted by the return value or freed below. A
  // variable that is set but empty is treated like a missing one and gives the fallback.
  char* value = cv_getenv(key.c_str());
  if (*value) {
    cv_retcAdopt(value, static_cast<uint32_t>(std::strlen(value)));
    return;
  }
  cv_xfree(value);
  const CvItem* fallback = cv_param(2, ITEM_STRING);
  cv_retc(fallback ? cv_itemGetCPtr(fallback) : "");
}

namespace {

// Attribute bits of directory entries.
enum : uint32_t {
  kReadOnly = 0x1, kHidden = 0x2, kSystem = 0x4, kVolume = 0x8, kDirectory = 0x10, kArchive = 0x20,
};

// Used both to read the letters a program asks for and to write the attribute text. A letter in
// kShownOrder without a row here would get bit 0 and never be shown. The named constants above
// repeat the first six bits and must stay equal to them.
constexpr struct {
  char letter;
  uint32_t bit;
} kLetters[] = {{'R', 0x1},    {'H', 0x2},    {'S', 0x4},    {'V', 0x8},    {'D', 0x10},
                {'A', 0x20},   {'I', 0x40},   {'T', 0x100},  {'P', 0x200},  {'L', 0x400},
                {'C', 0x800},  {'O', 0x1000}, {'X', 0x2000}, {'E', 0x4000}, {'M', 0x8000}};

// The order of the letters in an entry's attribute text.
constexpr char kShownOrder[] = "RHSDAVMITPLCOXE";

uint32_t bitOf(char letter) {
  for (const auto& l : kLetters)
    if (l.letter == letter) return l.bit;
  // An unknown letter adds no bit, so DIRECTORY ignores it in its attribute argument.
  return 0;
}

// Letters come out in the order of kShownOrder, not of the bits: hidden 0x2 with directory 0x10
// gives "HD", read-only 0x1 with archive 0x20 gives "RA".
std::string attributeText(uint32_t attributes) {
  std::string text;
  for (const char* p = kShownOrder; *p; ++p) {
    const uint32_t bit = bitOf(*p);
    // M is shown only together with the volume bit it extends.
    if (*p == 'M' ? (attributes & 0x8000) && (attributes & kVolume) : (attributes & bit) != 0) text += *p;
  }
  return text;
}

// One listed file, held outside the array layer so that the list can be sorted before any rows are
// built. Times are local.
struct Entry {
  std::string name;
  double size;
  int year, month, day, hour, minute, second;
  uint32_t attributes;
};

// Splits a name at its last "." into base name and extension (without the dot).
void splitExtension(const std::string& name, std::string& base, std::string& ext, bool* hasDot) {
  // "a.tar.gz" splits into "a.tar" and "gz", and ".profile" into an empty base and "profile".
  const size_t dot = name.rfind('.');
  *hasDot = dot != std::string::npos;
  base = *hasDot ? name.substr(0, dot) : name;
  ext = *hasDot ? name.substr(dot + 1) : "";
}

}  // namespace

namespace {

// The entries of the folder of mask whose names match its pattern, sorted by name;
// wanted holds the attribute bits of the kinds of entries asked for besides files.
std::vector<Entry> listDirectory(std::string mask, uint32_t wanted) {
  if (mask.find('\0') != std::string::npos) return {};  // a cut mask would list other names
  if (cv_pathHasDrive(mask.c_str())) mask.erase(0, 2);
  const size_t slash = mask.find_last_of("\\/");
  const std::string folder = slash == std::string::npos ? "" : mask.substr(0, slash + 1);
  std::string pattern = slash == std::string::npos ? mask : mask.substr(slash + 1);
  std::string namePattern, extPattern;
  bool patternHasDot;
  splitExtension(pattern, namePattern, extPattern, &patternHasDot);
  if (namePattern.empty()) namePattern = "*";
  if (!patternHasDot) extPattern = "*";

  std::vector<Entry> entries;
  std::string hostFolder;
  if (folder.empty() || cv_pathHost(folder.c_str(), hostFolder) == 0) {
    if (hostFolder.empty()) hostFolder = ".";
    if (DIR* dir = ::opendir(hostFolder.c_str())) {
      while (dirent* d = ::readdir(dir)) {
        const std::string name = d->d_name;
        if (name == "." || name == "..") continue;
        std::string base, ext;
        bool hasDot;
        splitExtension(name, base, ext, &hasDot);
        if (!cv_pathMatch(namePattern.c_str(), base.c_str()) || !cv_pathMatch(extPattern.c_str(), ext.c_str()))
          continue;
        struct stat st;
        if (::stat((hostFolder + "/" + name).c_str(), &st) != 0) continue;
        uint32_t attributes = 0;
        if (S_ISDIR(st.st_mode))
          attributes |= kDirectory;
        else
          attributes |= kArchive;
        if (!(st.st_mode & S_IWUSR)) attributes |= kReadOnly;
        // Names starting with a dot are the host's hidden files.
        if (name[0] == '.') attributes |= kHidden;
        if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) attributes |= kSystem;
        if ((attributes & kHidden) && !(wanted & kHidden)) continue;
        if ((attributes & kSystem) && !(wanted & kSystem)) continue;
        if ((attributes & kDirectory) && !(wanted & kDirectory)) continue;
        struct tm local;
        const time_t when = st.st_mtime;
        localtime_r(&when, &local);
        entries.push_back({name, S_ISDIR(st.st_mode) ? 0.0 : static_cast<double>(st.st_size),
                           local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                           local.tm_sec, attributes});
      }
      ::closedir(dir);
    }
  }
  // The host lists entries in no particular order; the listing is sorted by name.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    const int c = ::strcasecmp(a.name.c_str(), b.name.c_str());
    return c != 0 ? c < 0 : a.name < b.name;
  });
  return entries;
}

std::string timeText(const Entry& e) {
  char time[16];
  std::snprintf(time, sizeof time, "%02d:%02d:%02d", e.hour, e.minute, e.second);
  return time;
}

}  // namespace

CV_FUNC(DIRECTORY) {
  const CvItem* maskItem = cv_param(1, ITEM_STRING);
  std::string mask = maskItem ? std::string(cv_itemGetCPtr(maskItem), cv_itemGetCLen(maskItem)) : "";
  uint32_t wanted = kArchive;
  if (const CvItem* attrs = cv_param(2, ITEM_STRING)) {
    const char* s = cv_itemGetCPtr(attrs);
    for (uint32_t i = 0; i < cv_itemGetCLen(attrs); ++i)
      wanted |= bitOf(static_cast<char>(std::toupper(static_cast<unsigned char>(s[i]))));
  }
  CvItem* result = cv_itemArrayNew(0);
  for (const Entry& e : listDirectory(mask, wanted)) {
    CvItem* row = cv_itemArrayNew(5);
    const std::string time = timeText(e);
    const std::string attributes = attributeText(e.attributes);
    cv_itemPutCL(cv_arrayGetItemPtr(row, 1), e.name.c_str(), static_cast<uint32_t>(e.name.size()));
    cv_itemPutNLen(cv_arrayGetItemPtr(row, 2), e.size, 0, 0);
    cv_itemPutD(cv_arrayGetItemPtr(row, 3), e.year, e.month, e.day);
    cv_itemPutC(cv_arrayGetItemPtr(row, 4), time.c_str());
    cv_itemPutCL(cv_arrayGetItemPtr(row, 5), attributes.c_str(), static_cast<uint32_t>(attributes.size()));
    cv_arrayAdd(result, row);
    cv_itemRelease(row);
  }
  cv_itemReturn(result);
  cv_itemRelease(result);
}

// ADIR( [cMask], [aNames], [aSizes], [aDates], [aTimes], [aAttributes] ) -> the number
// of entries matching the mask (default "*.*"). Each array given receives one column
// of the entries, from its first element, as far as it is long (it never grows). With
// aAttributes given, folders, hidden and system entries are listed too.
CV_FUNC(ADIR) {
  const CvItem* maskItem = cv_param(1, ITEM_STRING);
  std::string mask = maskItem ? std::string(cv_itemGetCPtr(maskItem), cv_itemGetCLen(maskItem)) : "*.*";
  CvItem* columns[5];
  for (int k = 0; k < 5; ++k) columns[k] = cv_param(2 + k, ITEM_ARRAY);
  const uint32_t wanted = columns[4] ? kArchive | kDirectory | kHidden | kSystem : kArchive;
  const std::vector<Entry> entries = listDirectory(mask, wanted);
  for (int k = 0; k < 5; ++k) {
    if (!columns[k]) continue;
    const uint32_t n = std::min<uint32_t>(cv_itemSize(columns[k]), static_cast<uint32_t>(entries.size()));
    for (uint32_t i = 0; i < n; ++i) {
      const Entry& e = entries[i];
      CvItem v{};
      switch (k) {
        case 0: cv_itemPutCL(&v, e.name.c_str(), static_cast<uint32_t>(e.name.size())); break;
        case 1: cv_itemPutNLen(&v, e.size, 0, 0); break;
        case 2: cv_itemPutD(&v, e.year, e.month, e.day); break;
        case 3: cv_itemPutC(&v, timeText(e).c_str()); break;
        default: {
          const std::string a = attributeText(e.attributes);
          cv_itemPutCL(&v, a.c_str(), static_cast<uint32_t>(a.size()));
        }
      }
      cv_arraySet(columns[k], i + 1, &v);
      cv_itemClear(&v);
    }
  }
  cv_retnl(static_cast<long>(entries.size()));
}

// ---------------------------------------------------------------- folders and disks

namespace {

// The answer of the folder functions: 0, or the file-error code of the failure (-1 for
// a name that is not character).
void folderCall(bool (*call)(const char*)) {
  const CvItem* name = cv_param(1, ITEM_STRING);
  if (!name) return cv_retni(-1);
  cv_retni(call(cv_itemGetCName(name)) ? 0 : cv_fsError());
}

}  // namespace

CV_FUNC(MAKEDIR) { folderCall(cv_fsMkDir); }
CV_FUNC(DIRCHANGE) { folderCall(cv_fsChDir); }
CV_FUNC(DIRREMOVE) { folderCall(cv_fsRmDir); }

// DISKSPACE( [nDrive] ) -> free bytes on the drive (0 or absent: the current one; the
// host's one drive is C, 3); 0 for any other drive.
CV_FUNC(DISKSPACE) {
  long drive = 0;
  if (const CvItem* d = cv_param(1, ITEM_NUMERIC)) drive = cv_itemGetNL(d);
  if (drive != 0 && drive != cv_fsCurDrv() + 1) return cv_retnlen(0.0, 0, 0);
  struct statvfs fs;
  if (::statvfs(".", &fs) != 0) return cv_retnlen(0.0, 0, 0);
  cv_retnlen(static_cast<double>(fs.f_bavail) * static_cast<double>(fs.f_frsize), 0, 0);
}

// GETE( name [, default] ): GETENV's short name.
CV_FUNC(GETE) { CV_FUNC_GETENV(); }

// ---------------------------------------------------------------- COPY FILE

namespace {

// Raises the error of a failed copy (retry and default allowed); true for a retry.
bool copyError(uint16_t genCode, const char* name, bool canRetry = true) {
  const uint16_t flags = canRetry ? CV_EF_CANRETRY | CV_EF_CANDEFAULT : CV_EF_CANDEFAULT;
  return cv_vmErrorBase(genCode, 2012, nullptr, name, flags, 0, nullptr) == 1;
}

bool sameFile(const char* a, const char* b) {
  std::string ha, hb;
  if (cv_pathHost(a, ha) != 0 || cv_pathHost(b, hb) != 0) return false;
  struct stat sa, sb;
  return ::stat(ha.c_str(), &sa) == 0 && ::stat(hb.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

}  // namespace

// __COPYFILE( cSource, cTarget ): COPY FILE. A source that cannot be opened raises an
// open error (21), a target that cannot be created a create error (20), a failed write
// a write error (24), each with subcode 2012 and the file's name (open and create can
// be retried). A copy
// onto the source itself is refused (creating the target would empty the source), and
// a target left half-written by a failure is removed.
CV_FUNC(__COPYFILE) {
  const CvItem* from = cv_param(1, ITEM_STRING);
  const CvItem* to = cv_param(2, ITEM_STRING);
  if (!from || !to) {
    cv_rtError(CV_EG_ARG, 2010, "COPY FILE", 2);
    return;
  }
  const std::string src = cv_itemGetCPtr(from), dst = cv_itemGetCPtr(to);
  // A name holding a zero byte opens and creates nothing (cv_itemGetCName); its error
  // names the text up to that byte.
  const char* srcName = cv_itemGetCName(from) ? src.c_str() : nullptr;
  const char* dstName = cv_itemGetCName(to) ? dst.c_str() : nullptr;
  CvFHandle in;
  while ((in = cv_fsOpen(srcName, CV_FO_READ | CV_FO_DENYNONE)) == CV_FS_NONE)
    if (!copyError(CV_EG_OPEN, src.c_str())) return;
  if (!dstName || sameFile(src.c_str(), dst.c_str())) {
    cv_fsClose(in);
    if (!dstName) cv_fsSetError(EINVAL);
    copyError(CV_EG_CREATE, dst.c_str(), false);
    return;
  }
  CvFHandle out;
  while ((out = cv_fsCreate(dstName, CV_FC_NORMAL)) == CV_FS_NONE) {
    if (!copyError(CV_EG_CREATE, dst.c_str())) {
      cv_fsClose(in);
      return;
    }
  }
  std::vector<char> buffer(1 << 16);
  bool ok = true;
  for (;;) {
    const uint32_t n = cv_fsReadLarge(in, buffer.data(), static_cast<uint32_t>(buffer.size()));
    if (n == 0) {
      ok = cv_fsError() == 0;
      break;
    }
    if (cv_fsWriteLarge(out, buffer.data(), n) != n) {
      ok = false;
      break;
    }
  }
  const uint16_t code = cv_fsError();
  cv_fsClose(in);
  cv_fsClose(out);
  if (!ok) {
    cv_fsDelete(dst.c_str());
    cv_fsSetError(code);
    copyError(CV_EG_WRITE, dst.c_str(), false);
  }
}
