// The garbage collector: collectable blocks on two rings (unlocked, locked), mark and
// sweep from the machine's roots.
//
// Roots: the evaluation stack, the statics array, the memory variables (cv_memvarMark),
// the return item, the class table (cv_hooks.markAll), every hook added with
// cv_gcAddRootHook, and every locked block: the item of a cv_itemNew block, and the
// contents of a locked array or block body.
//
// Marking never recurses: cv_gcItemMark only queues the bodies an item reaches, and the
// collector works the queue off. A block body reached is handed once to cv_blockMark
// (vm/block.h), which calls cv_gcItemMark for every item the body holds (its detached
// locals); the collector sets the body's own mark after cv_blockMark returns.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vm/item.h"

using CvGcRelease = void (*)(void* body);

void* cv_gcAlloc(size_t size, CvGcRelease release);
void cv_gcFree(void* body);
void cv_gcLock(void* body);
void cv_gcUnlock(void* body);
// Marks what the item reaches. Only has an effect while a collection is marking (that is,
// when called from cv_blockMark, cv_memvarMark, cv_hooks.markAll or a root hook).
void cv_gcItemMark(const CvItem* item);
void cv_gcCollectAll();
bool cv_gcIsMarkedThisRound(const void* body);  // for tests
// The release routine of items made by cv_itemNew (they are locked roots).
void cv_gcItemRelease(void* body);

// True while the running collection is releasing this block because it was not reached.
// Such a block must not be released through its counts: its release routine runs, and
// the collector frees it, after every unreached block has been released.
bool cv_gcIsReleasing(const void* body);
// Clears an item that lies in a block being released by the collector: a string's text
// is freed, and the count of an array or block body that survives the collection is
// dropped (releasing it if that was its last holder); bodies that are being released are
// left alone, and a value cell loses one count without touching the bodies its value
// holds. Release routines use it for the items they hold.
void cv_gcItemDiscard(CvItem* item);

// Further roots, marked during collection by the layer that owns them (settings key
// bindings, class table, error block ...).
using CvGcMarkHook = void (*)();
void cv_gcAddRootHook(CvGcMarkHook hook);
void cv_gcRemoveRootHook(CvGcMarkHook hook);

// Number of collectable blocks on the unlocked and on the locked ring (for tests and
// diagnostics).
size_t cv_gcUnlockedCount();
size_t cv_gcLockedCount();

// Collections the machine starts by itself. Once the bytes in use (cv_xstats) pass a
// trigger, the next cv_gcAlloc asks the interpreter for a collection, which it runs at
// its next test of requests, between two instructions: there every value the program
// holds is reached from a root, as when the program calls CV_GCALL. After a collection
// the trigger is the bytes then in use twice over, and at least 64 MiB above them, so
// the cost stays proportional to what is allocated. CORVINA_GCSTRESS (non-empty) asks
// for a collection at every body allocated instead, to find native code that holds a
// body no root reaches while it calls program code.
//
// cv_gcStart (start-up) reads the setting and takes the reserve: 16 MiB of address space
// given back when an allocation fails (cv_gcMemoryLow), so that the program reaches the
// next collection instead of ending with fatal 9006; the collection takes it again.
void cv_gcStart();
// The interpreter's answer to the request: a collection, if one is still wanted.
void cv_gcSafePoint();
// Allocator exhaustion: gives the reserve back and asks for a collection; true when
// there was a reserve (the allocation is worth trying again).
bool cv_gcMemoryLow();
// Collections run so far, by CV_GCALL and by the machine (for tests and diagnostics).
size_t cv_gcCollections();

// CV_GCALL(): runs a full collection.
void CV_FUNC_CV_GCALL();
