// The DBF driver: its table provider, opening and creating tables (header and field
// descriptors, checked before use), the header, flush and close, info, drop and exists.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "objects/error.h"
#include "rdd/dbf_methods.h"
#include "rdd/workarea.h"
#include "runtime/fs.h"
#include "runtime/textlib.h"
#include "vm/array.h"
#include "vm/extend.h"
#include "vm/memory.h"
#include "vm/vmerror.h"

// cv_dbf treats the generic area record as a CvDbfArea, so the larger struct must fit the space
// given to each area. A field added beyond that stops the build here instead of overrunning memory
// at run time.
static_assert(sizeof(CvDbfArea) <= CV_AREA_BYTES, "the DBF area fits the area record");

namespace {

// The newArea, release and close methods below call through it to run the generic part of their
// work.
CvRddMethods s_super;  // the generic work area's table, as DBF inherited it

// Built byte by byte, so the result depends neither on the machine's byte order nor on alignment:
// 10 27 00 00 (hex) gives 10000.
uint32_t le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
// Keeps only the low 16 bits, low byte first; put32 relies on this cut for its lower half.
void put16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
// The low half goes first: 0x00012345 is stored as 45 23 01 00.
void put32(uint8_t* p, uint32_t v) {
  put16(p, v);
  put16(p + 2, v >> 16);
}

// The memo file's name: the table's folder and base name with ".dbt".
char* memoNameOf(const char* table) {
  CvFName* parts = cv_fsFNameSplit(table);
  parts->ext = ".dbt";
  char name[CV_PATH_MAX + 1];
  cv_fsFNameMerge(name, parts);
  cv_xfree(parts);
  // The copy belongs to the area, and freeState releases it.
  return cv_xstrdup(name, std::strlen(name));
}

// Closes the files and frees the buffers, then clears the pointers and counts. It runs from both
// close and release, so the second call must find nothing left; a new buffer of the area belongs
// in both lists here.
void freeState(CvDbfArea* a) {
  if (a->table) cv_dbClose(a->table);
  if (a->memo) cv_dbClose(a->memo);
  a->table = a->memo = nullptr;
  for (void* p : {static_cast<void*>(a->tableName), static_cast<void*>(a->memoName),
                  static_cast<void*>(a->fieldOffsets), static_cast<void*>(a->record),
                  static_cast<void*>(a->before), static_cast<void*>(a->locks), static_cast<void*>(a->run),
                  static_cast<void*>(a->ahead)})
    if (p) cv_xfree(p);
  a->tableName = a->memoName = nullptr;
  a->fieldOffsets = a->locks = nullptr;
  a->record = a->before = a->run = a->ahead = nullptr;
  a->lockCount = a->lockCapacity = a->runCount = a->aheadCount = 0;
}

// Opens a file of the table with the area's modes, asking the handler while it answers
// retry (21/1001).
CvDbFile* openFile(CvDbfArea* a, const char* name) {
  // A read-only area opens without the write flag, and the memo file gets the same modes as its
  // table.
  const unsigned flags = (a->readOnly ? 0u : unsigned{CV_DB_WRITE}) | (a->shared ? unsigned{CV_DB_SHARED} : 0u);
  for (;;) {
    CvDbFile* f = nullptr;
    const int e = cv_dbOpen(name, flags, &f);
    if (!e) return f;
    if (cv_waError(&a->area, 21, 1001, name, static_cast<uint16_t>(e), CV_EF_CANRETRY | CV_EF_CANDEFAULT) !=
        CV_ERR_RETRY)
      return nullptr;
  }
}

// Opened for writing and without the shared flag, whatever the area's own modes. Here the handler
// is offered a retry only, and any other answer gives null.
CvDbFile* createFile(CvDbfArea* a, const char* name) {
  for (;;) {
    CvDbFile* f = nullptr;
    const int e = cv_dbOpen(name, CV_DB_CREATE | CV_DB_WRITE, &f);
    if (!e) return f;
    if (cv_waError(&a->area, 20, 1004, name, static_cast<uint16_t>(e), CV_EF_CANRETRY) != CV_ERR_RETRY)
      return nullptr;
  }
}

// 32/1012 for the table; true when the handler asks for a retry.
bool corrupt(CvDbfArea* a) {
  return cv_waError(&a->area, 32, 1012, a->tableName, 0, CV_EF_CANRETRY | CV_EF_CANDEFAULT) == CV_ERR_RETRY;
}

// The 32 header bytes, dated today.
void fillHeader(CvDbfArea* a, uint8_t* h) {
  int year = 0, month = 0, day = 0;
  cv_dateLocalToday(&year, &month, &day);
  // The year is kept as an offset from 1900 in one byte, so 2024 becomes 124; dbfInfo adds the
  // 1900 back.
  a->date[0] = static_cast<uint8_t>((year - 1900) & 0xFF);
  a->date[1] = static_cast<uint8_t>(month);
  a->date[2] = static_cast<uint8_t>(day);
  // Clears all 32 bytes first, so those not set below are zero in the file.
  std::memset(h, 0, 32);
  // The first byte tells readers of the format whether a memo file belongs to the table.
  h[0] = a->hasMemo ? 0x83 : 0x03;
  std::memcpy(h + 1, a->date, 3);
  put32(h + 4, a->recCount);
  put16(h + 8, a->headerLength);
  put16(h + 10, a->recordLength);
  h[28] = a->tableFlags;
}

// The generic part must succeed first. The record length starts at 1 because a record has its
// deletion mark before any field.
CvErrCode dbfNewArea(CvArea* area) {
  CvDbfArea* a = cv_dbf(area);
  if (s_super.newArea(area) != CV_SUCCESS) return CV_FAILURE;
  a->table = a->memo = nullptr;
  a->recordLength = 1;
  return CV_SUCCESS;
}

// The driver's files and buffers go before the generic release, since they are reached through the
// area.
CvErrCode dbfRelease(CvArea* area) {
  freeState(cv_dbf(area));
  return s_super.release(area);
}

CvErrCode dbfStructSize(CvArea*, uint16_t* out) {
  *out = 216;
  return CV_SUCCESS;
}

CvErrCode dbfSysName(CvArea*, char* out) {
  std::strcpy(out, "DBF");
  return CV_SUCCESS;
}

CvErrCode dbfReadDBHeader(CvArea* area) {
  CvDbfArea* a = cv_dbf(area);
  for (;;) {
    uint8_t h[32];
    CvDbfHeader header;
    // The area takes over the values only after both the read and the parse succeed. On failure
    // the handler decides, and a retry reads the bytes from the file again.
    if (cv_dbReadAll(a->table, h, sizeof h, 0) == 0 && cv_dbfParseHeader(h, &header)) {
      a->hasMemo = header.hasMemo;
      std::memcpy(a->date, header.date, 3);
      a->recCount = header.count;
      a->headerLength = header.headerLength;
      a->recordLength = header.recordLength;
      a->tableFlags = header.flags;
      return CV_SUCCESS;
    }
    if (!corrupt(a)) return CV_FAILURE;
  }
}

// The descriptors, checked against the header, become the area's fields.
CvErrCode readFields(CvDbfArea* a, uint64_t fileSize) {
  CvArea* area = &a->area;
  const uint32_t headerLength = a->headerLength;
  // The least a header can hold is 65 bytes: the fixed 32, one 32-byte descriptor and a
  // terminator. Checking against the file size also keeps a bad length from driving the allocation
  // and read below.
  if (headerLength < 32 + 32 + 1 || headerLength > fileSize) return CV_FAILURE;
  const uint32_t span = headerLength - 32;
  std::vector<uint8_t, CvXAllocator<uint8_t>> bytes(span);
  if (cv_dbReadAll(a->table, bytes.data(), span, 32) != 0) return CV_FAILURE;
  // One slot for each whole descriptor that fits, plus one. A two-field table made by dbfCreate
  // has a 98-byte header, so span is 66 and there are 3 slots.
  std::vector<CvDbfFieldDesc, CvXAllocator<CvDbfFieldDesc>> fields(span / 32 + 1);
  CvDbfHeader header{a->hasMemo, {}, a->recCount, a->headerLength, static_cast<uint16_t>(a->recordLength), 0};
  // The memo flag is passed by address as well, so the descriptors can change what the first
  // header byte said; dbfOpen looks at it only after this.
  const int count = cv_dbfParseFields(bytes.data(), span, header, fields.data(), &a->hasMemo);
  if (count <= 0) return CV_FAILURE;
  // Room for the fields must be set before they are added one by one.
  if (SELF_SETFIELDEXTENT(area, static_cast<uint16_t>(count)) != CV_SUCCESS) return CV_FAILURE;
  a->fieldOffsets = static_cast<uint32_t*>(cv_xgrab(sizeof(uint32_t) * static_cast<size_t>(count)));
  for (int i = 0; i < count; ++i) {
    CvFieldInfo info{fields[i].name, fields[i].type, 0, fields[i].length, fields[i].decimals};
    // A failure here leaves fields and offsets half filled; dbfOpen clears both before it tries
    // again.
    if (SELF_ADDFIELD(area, &info) != CV_SUCCESS) return CV_FAILURE;
    a->fieldOffsets[i] = fields[i].offset;
  }
  return CV_SUCCESS;
}

// Works in a fixed order: alias, table file, header, fields, memo file, buffers, first record. A
// failure returns with what was acquired so far still in the area, and the caller must close that
// area, as openArea does.
CvErrCode dbfOpen(CvArea* area, const CvOpenInfo* info) {
  CvDbfArea* a = cv_dbf(area);
  a->tableName = cv_xstrdup(info->name, std::strlen(info->name));
  CvDynSymbol* alias = cv_dynsymGet(info->alias);
  // The symbol table holds the area number of each alias in use, so a nonzero value means another
  // area has it. It is claimed before the file is opened.
  if (alias->area) {
    cv_errorDbcmd(18, 1011, nullptr, info->alias);
    return CV_FAILURE;
  }
  alias->area = info->area;
  area->alias = alias;
  a->shared = info->shared;
  a->readOnly = info->readOnly;
  a->table = openFile(a, a->tableName);
  if (!a->table) return CV_FAILURE;
  if (SELF_READDBHEADER(area) != CV_SUCCESS) return CV_FAILURE;
  for (;;) {
    uint64_t size = 0;
    // The size limits both the header length and, for an exclusive open, the records. With a
    // 98-byte header and 10 records of 20 bytes at least 298 bytes must be there; the end mark is
    // not required.
    cv_dbSize(a->table, &size);
    bool ok = readFields(a, size) == CV_SUCCESS;
    // An exclusive open trusts the header's count: it must be there in the file.
    if (ok && !a->shared && a->headerLength + static_cast<uint64_t>(a->recCount) * a->recordLength > size)
      ok = false;
    if (ok) break;
    // Undoes a partly built field list, because the next pass sets the extent and allocates the
    // offsets again.
    if (area->fields) SELF_SETFIELDEXTENT(area, 0);
    if (a->fieldOffsets) cv_xfree(a->fieldOffsets);
    a->fieldOffsets = nullptr;
    if (!corrupt(a)) return CV_FAILURE;
    // The header is read again too, as the file may have changed before the handler asked for the
    // retry.
    if (SELF_READDBHEADER(area) != CV_SUCCESS) return CV_FAILURE;
  }
  if (a->hasMemo) {
    a->memoName = memoNameOf(a->tableName);
    a->memo = openFile(a, a->memoName);
    // A table with memo fields does not open without its memo file.
    if (!a->memo) return CV_FAILURE;
  }
  a->record = static_cast<uint8_t*>(cv_xgrab(a->recordLength + 1));
  a->before = static_cast<uint8_t*>(cv_xgrab(a->recordLength + 1));
  a->valid = false;
  // Other users may have appended since the header was written, so a shared open counts the
  // records anew before it moves to the first one.
  if (a->shared) cv_dbfRecCount(a);
  return SELF_GOTOP(area);
}

// Header, descriptors and terminator of a new table, in one piece.
CvErrCode dbfCreate(CvArea* area, const CvOpenInfo* info) {
  CvDbfArea* a = cv_dbf(area);
  const uint16_t fields = area->fieldCount;
  if (fields == 0 || fields > CV_DBF_MAXFIELDS) return CV_FAILURE;
  // Starts at 1 for the deletion mark that precedes the fields.
  uint32_t recordLength = 1;
  bool hasMemo = false;
  // The whole structure is checked before a file is made, so a refused one leaves nothing on disk.
  // For the decimals, a number of length 5 may have 3 (9.999) but not 4.
  for (uint16_t i = 0; i < fields; ++i) {
    const CvField& f = area->fields[i];
    // The letter "U" marks a type that a table cannot store.
    if (std::strcmp(cv_waTypeLetter(f.type), "U") == 0) return CV_FAILURE;
    // Decimals that leave no room for the point and a digit cannot be read back.
    if (f.type == ITEM_DOUBLE && f.decimals > 0 && f.decimals >= f.length - 1) return CV_FAILURE;
    if (f.type == ITEM_MEMO) hasMemo = true;
    recordLength += f.length;
  }
  // The header has only 16 bits for the record length.
  if (recordLength > 0xFFFF) return CV_FAILURE;
  a->tableName = cv_xstrdup(info->name, std::strlen(info->name));
  a->hasMemo = hasMemo;
  a->recordLength = recordLength;
  // The fixed 32 bytes, 32 for each field and 2 for the terminator: two fields give 98.
  a->headerLength = static_cast<uint16_t>(32 * fields + 34);
  a->recCount = 0;
  a->shared = info->shared;
  a->fieldOffsets = static_cast<uint32_t*>(cv_xgrab(sizeof(uint32_t) * fields));
  a->table = createFile(a, a->tableName);
  if (!a->table) return CV_FAILURE;
  // One byte more than the header, for the end-of-file mark. With two fields the image has 99
  // bytes, with the terminator at 96 and 97 and the mark at 98.
  const size_t bytes = static_cast<size_t>(a->headerLength) + 1;
  std::vector<uint8_t, CvXAllocator<uint8_t>> image(bytes, 0);
  uint32_t offset = 1;
  for (uint16_t i = 0; i < fields; ++i) {
    const CvField& f = area->fields[i];
    uint8_t* d = image.data() + 32 + 32 * i;
    // At most 10 characters are copied; the image started out as zeros, so the byte after them
    // ends the name.
    std::strncpy(reinterpret_cast<char*>(d), f.name->symbol->name, 10);
    d[11] = static_cast<uint8_t>(cv_waTypeLetter(f.type)[0]);
    d[16] = static_cast<uint8_t>(f.length);
    // Strings can be longer than one byte can tell, so they use the decimals byte as the high part
    // of the length: 300 is stored as 44 and 1. Other types keep their decimals here.
    d[17] = static_cast<uint8_t>(f.type == ITEM_STRING ? f.length >> 8 : f.decimals);
    a->fieldOffsets[i] = offset;
    offset += f.length;
  }
  image[bytes - 3] = 0x0D;
  image[bytes - 2] = 0x00;
  image[bytes - 1] = 0x1A;
  // Reads the record count, lengths and memo flag from the area, so these must be set by now. It
  // touches only the first 32 bytes and leaves the descriptors alone.
  fillHeader(a, image.data());
  if (int e = cv_dbWriteAll(a->table, image.data(), bytes, 0)) {
    cv_dbfError(a, 24, 1011, e);
    // The file is closed before it is removed, and the pointer cleared so that a later close does
    // not use it again.
    cv_dbClose(a->table);
    a->table = nullptr;
    cv_dbRemove(a->tableName);
    return CV_FAILURE;
  }
  if (hasMemo) {
    // The name must be set before the call, because dbfCreateMemFile takes it from the area.
    a->memoName = memoNameOf(a->tableName);
    if (SELF_CREATEMEMFILE(area, info) != CV_SUCCESS) return CV_FAILURE;
  }
  a->record = static_cast<uint8_t*>(cv_xgrab(recordLength + 1));
  a->before = static_cast<uint8_t*>(cv_xgrab(recordLength + 1));
  cv_dbfBlankRecord(a);
  // An empty table stands on the blank record just past its end, number 1 with 0 records, so both
  // ends are reported at once.
  a->recNo = 1;
  area->bof = area->eof = true;
  return CV_SUCCESS;
}

CvErrCode dbfCreateMemFile(CvArea* area, const CvOpenInfo*) {
  CvDbfArea* a = cv_dbf(area);
  a->memo = createFile(a, a->memoName);
  if (!a->memo) return CV_FAILURE;
  // When the first setup of the file fails it stays open in the area, and freeState closes it
  // later.
  if (cv_dbtInit(a->memo) != CV_SUCCESS) {
    cv_waError(area, 20, 1004, a->memoName, 0, 0);
    return CV_FAILURE;
  }
  return CV_SUCCESS;
}

CvErrCode dbfOpenMemFile(CvArea* area, const CvOpenInfo*) {
  CvDbfArea* a = cv_dbf(area);
  // Relies on the memo name already being set in the area.
  a->memo = openFile(a, a->memoName);
  return a->memo ? CV_SUCCESS : CV_FAILURE;
}

CvErrCode dbfFlush(CvArea* area) {
  CvDbfArea* a = cv_dbf(area);
  if (!a->table) return CV_SUCCESS;
  // The order matters: the changed record goes out first, then the collected run of records, then
  // the end mark and header that count them, and last the sync to disk.
  if (SELF_GOCOLD(area) != CV_SUCCESS) return CV_FAILURE;
  if (cv_dbfFlushRun(a) != CV_SUCCESS) return CV_FAILURE;
  if (a->headerChanged) {
    if (!a->shared && !a->readOnly) {
      const uint8_t mark = 0x1A;
      // The first byte after the last record: a 98-byte header and 10 records of 20 bytes put the
      // mark at offset 298, and the file is cut to 299 bytes.
      const uint64_t end = a->headerLength + static_cast<uint64_t>(a->recCount) * a->recordLength;
      int e = cv_dbWriteAll(a->table, &mark, 1, end);
      if (!e) e = cv_dbTruncate(a->table, end + 1);
      if (e) {
        cv_dbfError(a, 24, 1011, e);
        return CV_FAILURE;
      }
    }
    // A successful write clears headerChanged, so a second flush without changes leaves the header
    // alone.
    if (SELF_WRITEDBHEADER(area) != CV_SUCCESS) return CV_FAILURE;
  }
  cv_dbSync(a->table);
  if (a->memo) cv_dbSync(a->memo);
  return CV_SUCCESS;
}

CvErrCode dbfClose(CvArea* area) {
  CvDbfArea* a = cv_dbf(area);
  s_super.close(area);
  // After an open that failed before it had a table there is nothing to write; the names already
  // allocated are freed by dbfRelease.
  if (!a->table) return CV_SUCCESS;
  // The pending record is written while its lock is still held; unlocking first would let another
  // user change the record before this write lands.
  SELF_GOCOLD(area);
  if (a->shared) {
    a->lockCount ? cv_dbfUnlockAll(a) : void();
    if (a->fileLocked) {
      // The last argument, false, gives the lock back.
      cv_dbLock(a->table, CV_DBF_TABLELOCK_START, CV_DBF_TABLELOCK_LENGTH, false);
      a->fileLocked = false;
    }
  }
  // A shared table is never cut: a peer may be appending past what this open counts.
  dbfFlush(area);
  freeState(a);
  return CV_SUCCESS;
}

CvErrCode dbfInfo(CvArea* area, uint16_t code, CvItem* out) {
  CvDbfArea* a = cv_dbf(area);
  switch (code) {
    case 1:
    case 2:
      cv_itemPutL(out, true);
      return CV_SUCCESS;
    case 3:
      cv_itemPutNL(out, a->headerLength);
      return CV_SUCCESS;
    case 4: {
      // The header byte counts years from 1900, so 124 gives 2024.
      const int year = 1900 + a->date[0];
      cv_itemPutD(out, year, a->date[1], a->date[2]);
      return CV_SUCCESS;
    }
    case 7:
      cv_itemPutNL(out, static_cast<long>(a->recordLength));
      return CV_SUCCESS;
    case 8: {
      cv_arrayNew(out, a->lockCount);
      for (uint32_t i = 0; i < a->lockCount; ++i) {
        CvItem* n = cv_itemPutNL(nullptr, static_cast<long>(a->locks[i]));
        // Array positions start at 1, lock positions at 0.
        cv_arraySet(out, i + 1, n);
        cv_itemRelease(n);
      }
      return CV_SUCCESS;
    }
    // cv_dbcmdTableName asks for this code to complete a name without an extension.
    case 9:
      cv_itemPutC(out, ".dbf");
      return CV_SUCCESS;
    case 37:
      cv_itemPutC(out, ".dbt");
      return CV_SUCCESS;
    default:
      // Unknown codes succeed and leave out untouched, so a caller should pass an empty item and
      // look at its type afterwards, as cv_dbcmdTableName does.
      return CV_SUCCESS;
  }
}

CvErrCode dbfDrop(CvRddNode*, const CvItem* table) {
  char name[CV_PATH_MAX + 1];
  cv_rddFileName(table, ".dbf", name);
  // An empty name is a failure before the file system is asked.
  return name[0] && cv_dbRemove(name) == 0 ? CV_SUCCESS : CV_FAILURE;
}

CvErrCode dbfExists(CvRddNode*, const CvItem* table, const CvItem* index) {
  char name[CV_PATH_MAX + 1];
  // A nonempty index name is looked up in place of the table, with no extension added. A name
  // holding a zero byte becomes empty and so counts as not existing.
  if (index && CV_IS_STRING(index) && cv_itemGetCLen(index))
    std::snprintf(name, sizeof name, "%s", cv_itemGetCName(index) ? cv_itemGetCPtr(index) : "");
  else
    cv_rddFileName(table, ".dbf", name);
  return name[0] && cv_fsFile(name) ? CV_SUCCESS : CV_FAILURE;
}

CvRddMethods makeOwn() {
  // Starts with all entries null, so whatever is not assigned below stays null in this table. A
  // new method of the driver takes effect only once it is entered here.
  CvRddMethods t{};
  t.bof = cv_dbfBof;
  t.eof = cv_dbfEof;
  t.found = cv_dbfFound;
  t.goBottom = cv_dbfGoBottom;
  t.goTo = cv_dbfGoTo;
  t.goToId = cv_dbfGoToId;
  t.goTop = cv_dbfGoTop;
  t.skip = cv_dbfSkip;
  t.skipRaw = cv_dbfSkipRaw;
  t.append = cv_dbfAppend;
  t.deleteRec = cv_dbfDeleteRec;
  t.deleted = cv_dbfDeleted;
  t.flush = dbfFlush;
  t.getValue = cv_dbfGetValue;
  t.getVarLen = cv_dbfGetVarLen;
  t.goCold = cv_dbfGoCold;
  t.goHot = cv_dbfGoHot;
  t.putRec = cv_dbfPutRec;
  t.putValue = cv_dbfPutValue;
  t.recall = cv_dbfRecall;
  t.recCount = cv_dbfRecCountM;
  t.recNo = cv_dbfRecNo;
  t.close = dbfClose;
  t.create = dbfCreate;
  t.info = dbfInfo;
  t.newArea = dbfNewArea;
  t.open = dbfOpen;
  t.release = dbfRelease;
  t.structSize = dbfStructSize;
  t.sysName = dbfSysName;
  t.pack = cv_dbfPack;
  t.sort = cv_dbfSort;
  t.trans = cv_dbfTrans;
  t.transRec = cv_dbfTransRec;
  t.zap = cv_dbfZap;
  t.childEnd = cv_dbfChildEnd;
  t.childStart = cv_dbfChildStart;
  t.childSync = cv_dbfChildSync;
  t.forceRel = cv_dbfForceRel;
  t.setFilter = cv_dbfSetFilter;
  t.lock = cv_dbfLock;
  t.unlock = cv_dbfUnlock;
  t.createMemFile = dbfCreateMemFile;
  t.openMemFile = dbfOpenMemFile;
  t.readDBHeader = dbfReadDBHeader;
  t.writeDBHeader = cv_dbfWriteDBHeader;
  t.drop = dbfDrop;
  t.exists = dbfExists;
  return t;
}

}  // namespace

const CvRddMethods* cv_dbfSuper() { return &s_super; }

// Adds the table's name to the error and returns the handler's answer, which callers may ignore
// when they offer no retry.
uint16_t cv_dbfError(CvDbfArea* a, uint16_t genCode, uint16_t subCode, int osCode, uint16_t flags) {
  return cv_waError(&a->area, genCode, subCode, a->tableName, static_cast<uint16_t>(osCode), flags);
}

// The header with today's date. On a shared table the count is read from the file's
// size under the header lock and never written lower than the header already holds,
// so a late writer cannot hide a peer's newer records.
CvErrCode cv_dbfWriteDBHeader(CvArea* area) {
  CvDbfArea* a = cv_dbf(area);
  // A read-only or closed table has nothing to write, and that counts as success.
  if (a->readOnly || !a->table) return CV_SUCCESS;
  // The collected records reach an exclusive table before a header that counts them.
  if (!a->shared && cv_dbfFlushRun(a) != CV_SUCCESS) return CV_FAILURE;
  bool locked = false;
  if (a->shared) {
    if (cv_dbfLockWait(a->table, CV_DBF_HEADERLOCK, 1) != 0) {
      cv_dbfError(a, 24, 1011);
      return CV_FAILURE;
    }
    locked = true;
    // The recount happens under the lock, so no other header writer can get between reading the
    // old count and writing the new one.
    cv_dbfRecCount(a);
    uint8_t old[8];
    // The count sits in bytes 4 to 7. If the file size gives 12 but the header already says 15,
    // then 15 is kept and written.
    if (cv_dbReadAll(a->table, old, sizeof old, 0) == 0 && le32(old + 4) > a->recCount) a->recCount = le32(old + 4);
  }
  uint8_t h[32];
  fillHeader(a, h);
  const int e = cv_dbWriteAll(a->table, h, sizeof h, 0);
  // Released before the result is looked at, so a failed write does not leave the header locked
  // for others.
  if (locked) cv_dbLock(a->table, CV_DBF_HEADERLOCK, 1, false);
  if (e) {
    cv_dbfError(a, 24, 1011, e);
    return CV_FAILURE;
  }
  // Cleared only after a successful write, so after a failure the next flush tries again.
  a->headerChanged = false;
  return CV_SUCCESS;
}

CV_FUNC(DBF_GETFUNCTABLE) {
  // Being static, the table is built once on the first call and stays valid after the function
  // returns.
  static const CvRddMethods own = makeOwn();
  cv_rddProvide(&own, &s_super, nullptr);
}
