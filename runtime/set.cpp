// SET: the numbered settings, their conversions, the output files and the listeners.
#include <strings.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "runtime/fs.h"
#include "runtime/syslib.h"
#include "vm/extend.h"
#include "vm/lang.h"
#include "vm/memory.h"
#include "vm/set.h"
#include "vm/vmerror.h"

// Reads and changes the numbered settings, with SET as the program's entry: it answers the value a
// setting had before the call and then stores the new one. Values live in cv_set, while colors,
// cursor shape and key buffer also reach the terminal through the hooks in cv_setTerminal; without
// hooks, colors and cursor are simply kept in cv_set. The three file settings each own an output
// handle that is closed before another is opened. Listeners hear of a change twice, with phase 0
// before it and phase 1 after it. cv_setInit hands the stored search path and buffer size on, and
// cv_setRelease closes the files and withdraws both.
CvSetTerminal cv_setTerminal;

namespace {

// A node of the singly linked listener list. The list owns its nodes: cv_setListenerAdd allocates
// them and cv_setListenerRemove frees them.
struct Listener {
  int id;
  CvSetListener callback;
  Listener* next;
};

Listener* s_listeners = nullptr;
// Ids start at 1 because cv_setListenerRemove reports success by negating the id, which would say
// nothing for 0.
int s_nextListenerId = 1;
// Overwritten by the next cv_setColor call, so a caller that needs the answer longer must copy it.
char s_colorsBefore[64];  // the answer of cv_setColor

constexpr uint16_t kSubCodeSet = 2020;
constexpr char kEndOfFile = 0x1A;

// Only the first two letters of a text count, in either case: "on" and "ONLY" give true, "O" and
// ".T." give false. A missing value or one of another type is false too.
bool toLogical(const CvItem* value) {
  if (!value) return false;
  if (CV_IS_LOGICAL(value)) return value->item.asLogical.value != 0;
  if (CV_IS_STRING(value)) {
    const char* s = cv_itemGetCPtr(value);
    return cv_itemGetCLen(value) >= 2 && (s[0] == 'O' || s[0] == 'o') && (s[1] == 'N' || s[1] == 'n');
  }
  return false;
}

// The numeric conversion; false when the value leaves the old one.
bool toNumber(const CvItem* value, int32_t* out) {
  // On this path out stays unwritten, so callers test the result before they read the number.
  if (!value || !CV_IS_NUMERIC(value)) return false;
  // The integer value; beyond the 32-bit range it is held at the nearest end.
  const double n = std::trunc(cv_itemGetND(value));
  *out = std::isnan(n) ? 0 : n >= 2147483647.0 ? INT32_MAX : n <= -2147483648.0 ? INT32_MIN : static_cast<int32_t>(n);
  return true;
}

// The text conversion: a character value replaces the text; anything else leaves it.
void putText(int n, const CvItem* value) {
  if (value && CV_IS_STRING(value)) cv_setPutText(n, cv_itemGetCPtr(value), cv_itemGetCLen(value));
}

const char* textOf(int n) {
  const char* t = cv_set.value[n].text;
  return t ? t : "";
}

// Counts the first run of Y only: "dd/mm/yyyy" has a run of 4 and gives true, "mm/dd/yy" has 2 and
// gives false. A picture without Y gives false.
bool centuryOf(const char* picture) {
  int run = 0;
  for (const char* p = picture; *p; ++p) {
    if (*p == 'Y' || *p == 'y')
      ++run;
    else if (run)
      break;
  }
  return run >= 4;
}

void argumentError(const CvItem* first, const CvItem* second) {
  const CvItem* args[2] = {first, second};
  cv_vmErrorBase(CV_EG_ARG, kSubCodeSet, nullptr, "SET", 0, 2, args);
}

void keyBufferReset(int size) {
  if (cv_setTerminal.keyBufferReset) cv_setTerminal.keyBufferReset(size);
}

// The print handle is also the answer for every number not listed, so callers must pass one of the
// three file settings.
int* handleOf(int setting) {
  switch (setting) {
    case SETV_ALTFILE: return &cv_set.outputAlternate;
    case SETV_EXTRAFILE: return &cv_set.outputExtra;
    default: return &cv_set.outputPrint;
  }
}

// Closes the output file of the setting; the alternate and extra files get the end mark.
void closeOutput(int setting) {
  int* handle = handleOf(setting);
  // Makes closing twice harmless, and lets SET close without knowing whether a file was open.
  if (*handle == CV_FS_NONE) return;
  if (setting != SETV_PRINTFILE) cv_fsWrite(*handle, &kEndOfFile, 1);
  cv_fsClose(*handle);
  *handle = CV_FS_NONE;
}

// Opens an output file (alternate, extra or print), raising TERM create errors in a retry
// loop. The program's file-error code is the one from before the call.
int openOutput(int setting, const char* name, bool append, bool zeroByte = false) {
  const uint16_t savedError = cv_fsError();
  // A name the split would cut, or one that held a zero byte (stored cut there), must not
  // create another file: it fails like a name the host refuses.
  const bool tooLong = std::strlen(name) > 255;
  CvFName* parts = cv_fsFNameSplit(name);
  // The path and extension put in here are borrowed pointers. The merge builds fileName from them
  // before parts is freed, and they are not freed with it.
  if (!parts->path && cv_set.value[SETV_DEFAULTDIR].text) parts->path = cv_set.value[SETV_DEFAULTDIR].text;
  if (!parts->ext) parts->ext = setting == SETV_ALTFILE ? ".txt" : ".prn";
  char fileName[CV_PATH_MAX + 1];
  cv_fsFNameMerge(fileName, parts);
  cv_xfree(parts);

  const uint16_t subCode = setting == SETV_ALTFILE ? 2013 : setting == SETV_PRINTFILE ? 2014 : 2015;
  int handle = CV_FS_NONE;
  for (;;) {
    // Both refusals sit inside the loop so that they raise the same TERM error as a failed create.
    // A retry meets them again, as neither flag changes.
    if (tooLong) {
      cv_fsSetError(ENAMETOOLONG);
    } else if (zeroByte) {
      cv_fsSetError(EINVAL);
    } else if (append && cv_fsFile(fileName)) {
      handle = cv_fsOpen(fileName, CV_FO_READWRITE | CV_FO_DENYWRITE);
      if (handle != CV_FS_NONE) {
        if (setting == SETV_PRINTFILE) {
          cv_fsSeek(handle, 0, CV_FS_END);
        } else {
          // Later output overwrites an end mark left by the last close.
          char last = 0;
          cv_fsSeek(handle, -1, CV_FS_END);
          // The read has moved past the mark, so a second step back is needed for the next write
          // to land on it.
          if (cv_fsRead(handle, &last, 1) == 1 && last == kEndOfFile) cv_fsSeek(handle, -1, CV_FS_END);
        }
      }
    } else {
      handle = cv_fsCreate(fileName, CV_FC_NORMAL);
    }
    if (handle != CV_FS_NONE) break;
    CvErrorRequest request{};
    request.subsystem = "TERM";
    request.genCode = CV_EG_CREATE;
    request.subCode = subCode;
    request.operation = fileName;
    request.osCode = cv_fsError();
    request.flags = CV_EF_CANRETRY | CV_EF_CANDEFAULT;
    request.severity = 2;
    // Only the answer 1 tries again; any other leaves the loop with CV_FS_NONE, and the setting
    // then has no open file.
    if (cv_vmErrorRaise(request) != 1) break;
  }
  cv_fsSetError(savedError);
  return handle;
}

}  // namespace

const char* cv_setColor(const char* text) {
  if (cv_setTerminal.colorGet) cv_setTerminal.colorGet(cv_set.colors);
  cv_set.colors[sizeof cv_set.colors - 1] = '\0';
  // Copies a full 64 bytes whatever the text's length, so cv_set.colors must not be made smaller
  // than s_colorsBefore.
  std::memcpy(s_colorsBefore, cv_set.colors, sizeof s_colorsBefore);
  if (text) {
    if (cv_setTerminal.colorSet) {
      cv_setTerminal.colorSet(text);
    } else {
      std::strncpy(cv_set.colors, text, sizeof cv_set.colors - 1);
      // strncpy writes no terminator when the text fills the space.
      cv_set.colors[sizeof cv_set.colors - 1] = '\0';
    }
  }
  return s_colorsBefore;
}

int cv_setCursor(bool change, int shape) {
  const int old = cv_setTerminal.cursorGet ? cv_setTerminal.cursorGet() : cv_set.value[SETV_CURSORSHAPE].number;
  if (change) {
    if (cv_setTerminal.cursorSet)
      cv_setTerminal.cursorSet(shape);
    else
      cv_set.value[SETV_CURSORSHAPE].number = shape;
  }
  return old;
}

// New nodes go to the tail, so listeners are called in the order they were added.
int cv_setListenerAdd(CvSetListener callback) {
  auto* node = static_cast<Listener*>(cv_xgrab(sizeof(Listener)));
  node->id = s_nextListenerId++;
  node->callback = callback;
  node->next = nullptr;
  Listener** tail = &s_listeners;
  while (*tail) tail = &(*tail)->next;
  *tail = node;
  return node->id;
}

// Answers -id when the listener was found and the id unchanged when it was not: removing 3 twice
// gives -3, then 3.
int cv_setListenerRemove(int id) {
  for (Listener** link = &s_listeners; *link; link = &(*link)->next) {
    if ((*link)->id == id) {
      Listener* gone = *link;
      *link = gone->next;
      cv_xfree(gone);
      return -id;
    }
  }
  return id;
}

void cv_setListenerNotify(int setting, int phase) {
  for (Listener* node = s_listeners; node; node = node->next)
    if (node->callback) node->callback(setting, phase);
}

void cv_setInit() {
  while (s_listeners) cv_setListenerRemove(s_listeners->id);
  s_nextListenerId = 1;
  cv_fsSetSearchPath(cv_set.value[SETV_SEARCHPATH].text);
  keyBufferReset(cv_set.value[SETV_KEYBUFFERSIZE].number);
}

void cv_setRelease() {
  closeOutput(SETV_ALTFILE);
  closeOutput(SETV_EXTRAFILE);
  closeOutput(SETV_PRINTFILE);
  cv_set.value[SETV_KEYBUFFERSIZE].number = -1;
  keyBufferReset(-1);
  while (s_listeners) cv_setListenerRemove(s_listeners->id);
  cv_fsSetSearchPath(nullptr);
  // The console empties the bindings too; whatever is left goes with the settings.
  cv_setkeyRelease();
}

void cv_setChangeDatePicture(const char* picture, size_t length) {
  cv_setListenerNotify(SETV_DATEPICTURE, 0);
  cv_setPutText(SETV_DATEPICTURE, picture, length);
  // Derived from the stored text, and before phase 1, so listeners see picture and century in
  // agreement.
  cv_set.century = centuryOf(textOf(SETV_DATEPICTURE));
  cv_setListenerNotify(SETV_DATEPICTURE, 1);
}

CV_FUNC(SET) {
  const int argc = cv_pcount();
  const CvItem* number = cv_param(1, ITEM_NUMERIC);
  const int n = number ? static_cast<int>(cv_itemGetNL(number)) : 0;
  const bool passed = argc >= 2;
  const CvItem* value = passed ? cv_param(2, ITEM_ANY) : nullptr;
  const bool notNil = value && !CV_IS_NIL(value);

  if (passed) cv_setListenerNotify(n, 0);
  // The answer is built first and returned last: an error raised on the way runs the
  // program's error block, which uses the return item.
  CvItem result{};
  // An out-of-range number borrows slot 0 only to keep the reference valid; the switch still goes
  // by n itself.
  CvSetValue& slot = cv_set.value[n >= 0 && n < 102 ? n : 0];
  switch (n) {
    case SETV_KEYBUFFERSIZE: {
      cv_itemPutNI(&result, slot.number);
      int32_t size;
      if (passed && toNumber(value, &size)) {
        // Zero is kept as it is; other sizes are held between 16 and 4096, so 5 becomes 16 and
        // 10000 becomes 4096.
        if (size != 0) size = size < 16 ? 16 : size > 4096 ? 4096 : size;
        slot.number = size;
      }
      if (passed) keyBufferReset(slot.number);
      break;
    }
    // Kept apart from the general numeric settings because a negative number is accepted here.
    case SETV_INKEYEVENTS: {
      cv_itemPutNI(&result, slot.number);
      int32_t v;
      if (passed && toNumber(value, &v)) slot.number = v;
      break;
    }
    case SETV_COLORS:
      cv_itemPutC(&result, cv_setColor(value && CV_IS_STRING(value) ? cv_itemGetCPtr(value) : nullptr));
      break;
    case SETV_CURSORSHAPE: {
      const bool change = value && CV_IS_NUMERIC(value);
      cv_itemPutNI(&result, cv_setCursor(change, change ? static_cast<int>(cv_itemGetNL(value)) : 0));
      break;
    }
    case SETV_LANGUAGE:
      cv_itemPutC(&result, cv_langID() ? cv_langID() : "");
      if (notNil) cv_langSelect(CV_IS_STRING(value) ? cv_itemGetCPtr(value) : "");
      break;
    case SETV_ALTFILE:
    case SETV_EXTRAFILE:
    case SETV_PRINTFILE: {
      cv_itemPutC(&result, textOf(n));
      if (notNil) {
        putText(n, value);
        const bool append = argc >= 3 && toLogical(cv_param(3, ITEM_ANY));
        const bool zeroByte = CV_IS_STRING(value) && !cv_itemGetCName(value);
        // The old file is closed before the name is looked at, so an empty name just ends the
        // output.
        closeOutput(n);
        if (slot.text && *slot.text) *handleOf(n) = openOutput(n, slot.text, append, zeroByte);
      }
      break;
    }
    case SETV_OUTDEVICE:
      cv_itemPutC(&result, textOf(n));
      if (notNil) {
        putText(n, value);
        const char* printFile = cv_set.value[SETV_PRINTFILE].text;
        // The device name is compared without case, and a print file that is already open is left
        // alone.
        if (::strcasecmp(textOf(n), "PRINTER") == 0 && cv_set.outputPrint == CV_FS_NONE && printFile && *printFile)
          cv_set.outputPrint = openOutput(SETV_PRINTFILE, printFile, false);
      }
      break;
    default:
      switch (cv_setKind(n)) {
        case CvSetKind::Logical:
          cv_itemPutL(&result, slot.logical != 0);
          // An explicit NIL counts as passed and switches the setting off, whereas numeric and
          // text settings ignore it.
          if (passed) slot.logical = toLogical(value) ? 1 : 0;
          break;
        case CvSetKind::Numeric: {
          cv_itemPutNI(&result, slot.number);
          int32_t v;
          if (passed && toNumber(value, &v)) {
            if (v < 0)
              argumentError(cv_paramError(1), cv_paramError(2));
            else
              slot.number = v;
          }
          break;
        }
        case CvSetKind::Text:
          cv_itemPutC(&result, textOf(n));
          if (passed) {
            // The search path is withdrawn while its stored text is replaced, so the file layer
            // cannot go on using the old text; the new one is handed over afterwards.
            if (n == SETV_SEARCHPATH && value && CV_IS_STRING(value)) cv_fsSetSearchPath(nullptr);
            putText(n, value);
            if (n == SETV_DATEPICTURE) cv_set.century = centuryOf(textOf(n));
            if (n == SETV_SEARCHPATH && value && CV_IS_STRING(value)) cv_fsSetSearchPath(textOf(n));
          }
          break;
        default:
          break;  // not a setting: NIL, nothing changes
      }
  }
  // Sent whenever a second argument was given, even if the value was refused, so each phase 0 is
  // matched by a phase 1.
  if (passed) cv_setListenerNotify(n, 1);
  cv_itemReturn(&result);
  cv_itemClear(&result);
}
