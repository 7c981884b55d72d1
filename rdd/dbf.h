// The DBF table driver ("DBF") with DBT memo files.
//
// Table file (.dbf), little-endian:
//
//   header, 32 bytes at offset 0
//     0   1  version: 0x03 without memo fields, 0x83 with memo fields
//     1   3  last update: year - 1900 (mod 256), month, day
//     4   4  record count
//     8   2  header length: 32 + 32 * fields + 2 as written (readers: start of records)
//    10   2  record length: 1 + sum of the field lengths
//    12  16  zero
//    28   1  table flags, kept as read
//    29   3  zero
//   field descriptors, 32 bytes each from offset 32
//     0  11  name, at most 10 characters, zero-padded
//    11   1  type letter C N D L M
//    12   4  zero
//    16   1  length (C: low byte of a 16-bit length)
//    17   1  decimals (C: high byte of the length)
//    18  14  zero
//   0x0D, 0x00 (counted in the header length); other writers end the descriptors with
//   0x0D alone, so readers stop at the 0x0D
//   records from the header length on, record length bytes each:
//     status " " live / "*" deleted, then each field as text of exactly its length:
//     C blank-padded; N right-aligned with its decimals ("*" filled when too wide);
//     D "YYYYMMDD" or 8 blanks; L "T"/"F" (T t Y y read as true); M the first block
//     number right-aligned in 10 characters, 10 blanks for no text
//   0x1A after the last record
//
// Memo file (.dbt), 512-byte blocks:
//   block 0: next free block number (4 bytes) then zeros
//   a text starts at a block boundary and ends at the first 0x1A; it is followed by at
//   least two 0x1A and its last block is filled with 0x1A, so it takes
//   (length + 2) rounded up to blocks. A text of at most 510 bytes replacing one that
//   has a block is written over it in place; longer ones go to the next free block.
//
// Locks (byte ranges of the table file, beyond any data):
//   record n            1000000000 + n, 1 byte (the append lock is that of count + 1)
//   whole table         1000000001, 1000000000 bytes
//   header update       1000000000, 1 byte (shared tables: count read and written under it)
//   memo allocation     .dbt byte 1000000000, 1 byte (shared: next free read and bumped)
#pragma once

#include <cstdint>

#include "rdd/fileio.h"
#include "rdd/rdd.h"

constexpr uint32_t CV_DBF_LOCKBASE = 1000000000u;
constexpr uint32_t CV_DBF_TABLELOCK_START = CV_DBF_LOCKBASE + 1;
constexpr uint32_t CV_DBF_TABLELOCK_LENGTH = 1000000000u;
constexpr uint32_t CV_DBF_HEADERLOCK = CV_DBF_LOCKBASE;
constexpr uint32_t CV_DBT_LOCK = 1000000000u;
constexpr uint32_t CV_DBT_BLOCK = 512;
constexpr uint16_t CV_DBF_MAXFIELDS = 2046;  // header length stays within 16 bits

// ---- the layout (rdd/dbf_layout.cpp) ----
struct CvDbfHeader {
  bool hasMemo;  // version 0x83
  uint8_t date[3];
  uint32_t count;
  uint16_t headerLength;
  uint16_t recordLength;
  uint8_t flags;
};
struct CvDbfFieldDesc {
  char name[12];
  uint16_t type;  // an item type code, as CvField's
  uint16_t length;
  uint16_t decimals;
  uint32_t offset;  // in the record
};
// The 32 header bytes; false for a version this driver does not read.
bool cv_dbfParseHeader(const uint8_t* bytes, CvDbfHeader* out);
// The descriptors in the span bytes after the header (header length - 32), checked:
// types and their lengths, a terminator, the record length as the header gives it.
// out has room for span / 32 entries; *hasMemo is set when a memo field is found.
// Answers the number of fields, or -1 for a corrupt table.
int cv_dbfParseFields(const uint8_t* bytes, size_t span, const CvDbfHeader& header, CvDbfFieldDesc* out,
                      bool* hasMemo);

// The DBF work area: the generic part, then the driver's state.
struct CvDbfArea {
  CvArea area;
  CvDbFile* table;
  CvDbFile* memo;
  uint16_t headerLength;
  uint32_t recordLength;
  uint32_t recCount;
  char* tableName;  // cv_xgrab'd
  char* memoName;
  bool hasMemo;
  uint8_t tableFlags;
  bool shared;
  bool readOnly;
  uint32_t* fieldOffsets;  // one per field, the first field at 1
  uint8_t* record;         // recordLength bytes
  uint8_t* before;         // the record as read, kept while it has changes
  bool valid;
  bool positioned;
  uint32_t recNo;
  bool changed;
  bool appended;
  bool deleted;
  bool headerChanged;
  bool fileLocked;
  CvRelInfo* pendingRel;
  uint8_t date[3];
  uint32_t* locks;
  uint32_t lockCount;
  uint32_t lockCapacity;
  // Appended records of an exclusive table not yet written: a run of consecutive
  // records from runFirst, written in one piece (then the header) when it is full or
  // the table is flushed, closed or rearranged.
  uint8_t* run;
  uint32_t runFirst;
  uint32_t runCount;
  uint32_t runCapacity;
  // Records read ahead while reading forward in physical order (valid on a shared
  // table until the next lock, unlock or re-read).
  uint8_t* ahead;
  uint32_t aheadFirst;
  uint32_t aheadCount;
  uint32_t aheadCapacity;
  uint32_t lastRead;  // record number of the last record read from the file
  // The memo file's next free block, while an exclusive open knows it (0: read it).
  uint32_t memoNext;
};

// The driver's parent table (the generic work area), for drivers that inherit from
// DBF and for DBF's own calls of inherited behaviour.
const CvRddMethods* cv_dbfSuper();

// ---- for drivers built on DBF (the index driver) ----
// Reads count records from first (1-based) into buffer, as the file holds them after
// every pending append has been written; 0 or the errno.
int cv_dbfReadRecords(CvDbfArea* area, uint32_t first, uint32_t count, uint8_t* buffer);
// Makes the record bytes the area's current record number recNo (no file access).
void cv_dbfSetCurrent(CvDbfArea* area, uint32_t recNo, const uint8_t* bytes);
// Writes pending appended records and the header; CV_FAILURE after raising the error.
CvErrCode cv_dbfWritePending(CvDbfArea* area);
// Reads the current record into the buffer when it is not valid.
CvErrCode cv_dbfReadCurrent(CvDbfArea* area);
// The record count, recomputed from the file size on a shared table.
uint32_t cv_dbfRecCount(CvDbfArea* area);

// ---- field texts (rdd/dbf_value.cpp), shared with the text drivers ----
// The text of a C, N, D or L field as an item (anything else: NIL).
void cv_dbfTextToItem(const CvField* field, const char* text, CvItem* out);
// The value into the text of a C, N, D or L field: 0, or the generic code of the error
// (33 wrong type, 34 too wide: the text is then filled with "*").
int cv_dbfItemToText(const CvField* field, char* text, const CvItem* value);
// The block number of a memo field's 10 characters (digits only; 0 for none).
uint32_t cv_dbfMemoBlock(const char* text);

// ---- the memo file (rdd/dbf_memo.cpp) ----
// The text of block (none for no text, or no block) as a new cv_xgrab'd buffer of
// *length bytes with a NUL after them; 0 or the errno (EFBIG: a text without an end
// within 1 GiB).
int cv_dbtReadText(CvDbFile* memo, uint32_t block, char** text, uint32_t* length);
// The text of block block (0: none) into out as a memo value ("" for no text).
CvErrCode cv_dbtRead(CvDbfArea* area, uint32_t block, CvItem* out);
// Length of the text of block (0 for none).
CvErrCode cv_dbtLength(CvDbfArea* area, uint32_t block, uint32_t* length);
// Writes text; previous is the field's block (0 none); *block receives where it went.
CvErrCode cv_dbtWrite(CvDbfArea* area, const char* text, uint32_t length, uint32_t previous, uint32_t* block);
// A new memo file: block 0 with next free 1.
CvErrCode cv_dbtInit(CvDbFile* memo);

// ---- locks (rdd/dbf_lock.cpp) ----
bool cv_dbfLockHeld(CvDbfArea* area, uint32_t record);
CvErrCode cv_dbfLockRecord(CvDbfArea* area, uint32_t record, bool* granted);
void cv_dbfUnlockAll(CvDbfArea* area);
// Takes a short-lived lock, waiting with growing sleeps (at most about 5 seconds);
// 0 or the errno.
int cv_dbfLockWait(CvDbFile* file, uint64_t start, uint64_t length);
