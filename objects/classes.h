// The class table: classes numbered from 1, hashed message tables, the lookup of every
// message send, and the objects (arrays whose body carries a class handle).
#pragma once

#include <cstdint>

#include "vm/item.h"
#include "vm/symbol.h"

// Method function of (receiver, message) for a send, or none. A super-cast receiver is
// looked up in its cast class, with the real object's slots.
CvFunc cv_clsFindMethod(const CvItem* receiver, CvSymbol* message, bool allowErrorHandler);
// cv_hooks.sendInPlace: answers a data member read or write prepared on top of the
// stack without a frame, or gives the method of the send (see vm/hooks.h).
bool cv_clsSendInPlace(uint16_t argCount, CvFunc* method);
uint16_t cv_clsDataSlot(const CvItem* object, const CvSymbol* message, bool assign);
// Whether the receiver's class has an entry for the name (built-ins and the class
// error handler do not count).
bool cv_objHasMessage(const CvItem* receiver, const char* name);
// Class name of an object; "ARRAY" for a plain array; the type's word otherwise.
const char* cv_objClassName(const CvItem* item);
// Name of the class that defines the message as seen through the object's class stack.
const char* cv_objDefiningClassName(const CvItem* object, const char* message);
// The class's own name equals the name, or one of its super-class messages does.
bool cv_clsIsSubclass(uint16_t handle, const char* name);
// New object of the class into result (NIL for an invalid handle).
void cv_clsNewObject(CvItem* result, uint16_t handle);
void cv_clsMarkAll();
void cv_clsFreeAll();

// Class primitives as native calls (the run-time-level functions use them too).
uint16_t cv_clsNew(const char* name, uint16_t ownData, const uint16_t* supers, uint16_t superCount);
const char* cv_clsName(uint16_t handle);  // none for an invalid handle
