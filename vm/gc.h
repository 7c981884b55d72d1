// The garbage collector: collectable blocks on two rings (unlocked, locked), mark and
// sweep from the machine's roots.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vm/item.h"

using CvGcRelease = void (*)(void* body);

void* cv_gcAlloc(size_t size, CvGcRelease release);
void cv_gcFree(void* body);
void cv_gcLock(void* body);
void cv_gcUnlock(void* body);
void cv_gcItemMark(const CvItem* item);
void cv_gcCollectAll();
bool cv_gcIsMarkedThisRound(const void* body);  // for tests
// The release routine of items made by cv_itemNew (they are locked roots).
void cv_gcItemRelease(void* body);

// Further roots, marked during collection by the layer that owns them (settings key
// bindings, class table, error block ...).
using CvGcMarkHook = void (*)();
void cv_gcAddRootHook(CvGcMarkHook hook);
