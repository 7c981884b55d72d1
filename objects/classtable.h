// The class table's records, shared by the files of the class layer (building, lookup,
// method functions, the class primitives). Not for use outside objects/.
#pragma once

#include <cstdint>

#include "vm/item.h"
#include "vm/symbol.h"

// Scope bits kept with each message (dispatch does not enforce them).
enum : uint16_t {
  CV_SCOPE_EXPORTED = 1,
  CV_SCOPE_PROTECTED = 2,
  CV_SCOPE_HIDDEN = 4,
  CV_SCOPE_READONLY = 16,
  CV_SCOPE_SHARED = 32,
  CV_SCOPE_SUPER = 64,
  CV_SCOPE_INHERITED = 128,
};

// The class layer's own state, reached only from inside the process image: position
// relative addressing instead of a load of its address on every send.
#define CV_CLS_LOCAL __attribute__((visibility("hidden")))

// Kinds of __CLSADDMSG.
enum class CvMsgKind : int {
  Method = 0,
  Data = 1,
  ClassData = 2,
  Inline = 3,
  Virtual = 4,
  Super = 5,
  OnError = 6,
};

constexpr uint16_t kBucketSize = 5;     // entries per bucket
constexpr uint16_t kBucketStep = 20;    // initial bucket count and growth step

// One message of a class. A free entry has no message.
struct CvMethod {
  CvDynSymbol* message;
  CvFunc function;
  uint16_t data;           // slot, class-data index, inline index or super-object slot
  uint16_t shared;         // class-data index of shared class data
  uint16_t definingClass;  // class that registered the entry
  uint16_t scope;
  CvItem* initValue;       // owned (cv_itemNew) or none
  uint8_t initialised;     // class-data initial value stored once
  bool persistent;
  uint16_t recursion;      // profiler
  uint32_t calls;          // profiler
  uint32_t time;           // profiler
};

// Where a super class's blocks lie inside a derived class: data slots, class-data
// elements and inline blocks are appended super by super when the class is created.
struct CvSuperPlace {
  uint16_t handle;
  uint16_t dataOffset;
  uint32_t classDataOffset;
  uint32_t inlineOffset;
};

struct CvClass {
  char* name;               // owned, as passed to __CLSNEW
  uint16_t dataCount;       // instance slots, inherited ones included
  uint16_t firstOwnData;    // slots taken by the super classes
  CvMethod* methods;        // buckets x 5 entries, zero-filled when allocated
  uint16_t messages;        // occupied entries
  uint16_t buckets;
  uint16_t sharedCount;     // shared class-data setters registered
  CvItem* classData;        // owned array item (cv_itemNew)
  CvItem* inlines;          // owned array item (cv_itemNew)
  CvFunc onError;           // class error handler or none
  CvSuperPlace* supers;     // the direct super classes in order (owned), or none
  uint16_t superCount;
  // What a new object of the class starts with, prepared from the table: the entries
  // that give an initial value (data, and class data not stored yet), in table order;
  // made again when the table generation has changed (vm/classes.cpp).
  struct CvClassTemplate* instance;
  uint32_t instanceGeneration;
};

// The process-wide table. Handles are 1..cv_clsCount().
CvClass* cv_clsRecord(uint16_t handle);  // none for an invalid handle
uint16_t cv_clsCount();

// The entry found by the last lookup (none after a failed one). Method functions read
// it before they do anything that could send a message.
extern CV_CLS_LOCAL CvMethod* cv_clsCurrent;

// Message hash of Part: h = h * 2 + signed byte over the name, unsigned 32-bit.
uint32_t cv_clsHash(const char* name);
// Walks a class's table for the message from its bucket, wrapping, without examining
// the entry before the start. None when absent. Answers (found or not) are kept in a
// lookup cache that is valid while cv_clsGeneration is unchanged.
CvMethod* cv_clsFindEntry(const CvClass* cls, const CvDynSymbol* message);

// Incremented by every change to any class's message table (a class created, a table
// grown, a message added, deleted or modified, the table released), which drops every
// answer of the lookup cache at once: a cached entry pointer is only used under the
// generation it was found in.
extern CV_CLS_LOCAL uint32_t cv_clsGeneration;

// The lookup cache: direct-mapped on (class handle, message). A slot answers only under
// the generation it was filled in; generation 0 is never current, so the zero-filled
// table starts empty. Handles stay valid while a generation lasts (classes are only
// added, and the release at shutdown starts a new generation).
struct CvLookupSlot {
  const CvDynSymbol* message;
  CvMethod* entry;  // none: the class has no such message
  uint32_t generation;
  uint16_t handle;
};
constexpr uint32_t kLookupSlots = 1024;  // power of two
extern CV_CLS_LOCAL CvLookupSlot cv_clsLookup[kLookupSlots];

inline CvLookupSlot* cv_clsLookupSlot(uint16_t handle, const CvDynSymbol* message) {
  // Dynamic symbols are separate allocations of at least 16 bytes: the low four bits of
  // their addresses carry nothing.
  const uintptr_t at = reinterpret_cast<uintptr_t>(message);
  const uintptr_t key = (at >> 4) ^ (uintptr_t{handle} * 0x9E5u);
  return &cv_clsLookup[key & (kLookupSlots - 1)];
}

// The entry the cache holds for (handle, message) under the current generation, or none
// (not cached, or cached as absent).
inline CvMethod* cv_clsCachedEntry(uint16_t handle, const CvDynSymbol* message) {
  const CvLookupSlot* slot = cv_clsLookupSlot(handle, message);
  if (slot->message == message && slot->handle == handle && slot->generation == cv_clsGeneration) return slot->entry;
  return nullptr;
}

// The class handle of an item (an object's body), 0 otherwise.
uint16_t cv_clsHandleOf(const CvItem* item);

// Method functions installed in entries.
void cv_mthGetData();
void cv_mthSetData();
void cv_mthGetClassData();
void cv_mthSetClassData();
void cv_mthGetShared();
void cv_mthSetShared();
void cv_mthInline();
void cv_mthVirtual();
void cv_mthSuper();

// Drops the built-in messages' dynamic symbols kept by the lookup (the dynamic table is
// released after the class table).
void cv_clsForgetSymbols();

// Built-in messages every object answers.
void cv_mthClassName();
void cv_mthClassH();
void cv_mthClassSel();
void cv_mthEval();

// One registration as __CLSADDMSG makes it (the kind's checks included): false when
// nothing was registered.
bool cv_clsAddMsg(uint16_t handle, const char* text, CvMsgKind kind, const CvItem* what, const CvItem* extra,
                  uint16_t scope, bool persistent);
// The most messages a class's table holds (its largest size, 13,100 buckets, with every
// entry but one taken; each DATA member takes two: its getter and its setter).
constexpr uint32_t CV_CLS_MAXMESSAGES = 13100 * 5 - 1;
// Whether no new message can be registered in the class; the messages it holds.
bool cv_clsTableFull(uint16_t handle);
uint32_t cv_clsMessages(uint16_t handle);
// __CLSDELMSG: false when the class has no such message.
bool cv_clsDelMsg(uint16_t handle, const char* name);
// __CLSMODMSG: 0 changed, 1 inline without a block, 2 a data entry, -1 nothing found.
int cv_clsModMsg(uint16_t handle, const char* name, const CvItem* what);
// The message an operator text registers ("+" -> "__OpPlus"); other texts unchanged.
const char* cv_clsMessageName(const char* text);
