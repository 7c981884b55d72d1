// Services that the layers above the machine provide to it.
//
// The machine sits at the bottom (vm <- macro <- objects <- runtime <- rdd, terminal ...),
// yet it must raise error objects, look up methods, compile macro text, reach fields
// and write to the console. Each layer installs its entries here when it starts; an
// entry left empty gives the machine's own fallback behaviour, documented per entry.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vm/item.h"
#include "vm/symbol.h"

struct CvErrorRequest;
struct CvErrorHandler;

struct CvHooks {
  // ---- error layer (objects/) ----
  // Launch for a retry/default decision: 0 default, 1 retry, 0xFFFF break.
  // Empty: fatal 9002 "No ERRORBLOCK() for error".
  uint16_t (*errorRaise)(const CvErrorRequest& request);
  // Launch for a substitute: a new item (caller releases it with cv_itemRelease) or none.
  CvItem* (*errorRaiseSubst)(const CvErrorRequest& request);
  // The native handler chain (objects/error.h, cv_errorSetHandler): installs the record,
  // none uninstalls; returns the handler current before. Empty: no handler is installed
  // and errors go to the error block.
  CvErrorHandler* (*errorSetHandler)(CvErrorHandler* handler);

  // ---- class layer (objects/) ----
  // Method of the object's class for the message, or none. Empty: none.
  CvFunc (*findMethod)(const CvItem* object, CvSymbol* message, bool allowErrorHandler);
  // A send prepared on top of the stack (symbol, receiver, argCount arguments; a pending
  // macro argument adjustment already made), looked at before a frame is opened. True:
  // the send has been answered in place, as a plain data member read or write that runs
  // no code and needs no frame; the result is in the return item and the call's slots
  // are dropped from the stack as closing its frame would. False: nothing changed on the
  // stack; *method is the method of an object receiver's class for the message, exactly
  // what findMethod (allowing the error handler) would give and with the current entry
  // set for it, to be called in the frame as usual, or none, when the send must take
  // the full road (no object, super cast, profiler or call trace on, message not found).
  // Empty: take the full road.
  bool (*sendInPlace)(uint16_t argCount, CvFunc* method);
  // The slot (1-based) of the instance variable that a send of the message with no
  // argument reads (assign: with one argument, writes) on the object item itself, when
  // sendInPlace would answer that send in place; 0 when it would not. Asks only: the
  // send, its frame and the return item are the caller's to do. Empty: always 0.
  uint16_t (*dataSlot)(const CvItem* object, const CvSymbol* message, bool assign);
  // The class layer's table generation: what dataSlot answers for a class and a message
  // stays true while it is unchanged (what depends on the object itself does not).
  const uint32_t* classGeneration;
  // Whether the object's class answers the message (mixed-case name asked).
  bool (*hasMessage)(const CvItem* object, const char* name);
  const char* (*className)(const CvItem* object);
  // Class that defines the message as seen through the object's class stack.
  const char* (*definingClassName)(const CvItem* object, const char* message);
  void (*markAll)();
  void (*freeAll)();

  // ---- macro layer (macro/) ----
  // Runs one of the macro opcodes 38-47 on the operands on top of the stack. Returns the
  // number of values the text produced (k >= 1) for the list contexts, 1 otherwise, 0 on
  // failure (the error has been raised). Empty: a push form pops the text and pushes
  // NIL; a pop form drops its operands, so the stack stays balanced.
  uint32_t (*macroOpcode)(uint8_t opcode, uint8_t flags);
  // Makes the macro substitutions of a string item in place (alias texts).
  void (*macroTextSubst)(CvItem* text);

  // ---- work areas (rdd/) ----
  int (*currentArea)();                           // empty: 1
  bool (*selectAreaNumber)(int area);             // empty: true
  bool (*selectAreaSymbol)(CvSymbol* alias);      // empty: false
  bool (*selectAreaAlias)(const char* alias);     // empty: false
  bool (*fieldExists)(CvSymbol* field);           // in the current area; empty: false
  // Field read and write in the current area, raising their own errors.
  // Empty: error 14/1003 "Variable does not exist" with retry.
  bool (*getFieldValue)(CvItem* result, CvSymbol* field);
  bool (*putFieldValue)(CvSymbol* field, const CvItem* value);
  void (*closeAll)();

  // ---- console (terminal/) ----
  // Writes to the console's error output / standard output. Empty: the process's
  // standard error (or the handle chosen by //STDERR) and standard output.
  void (*errorOutput)(const char* text, size_t length);
  void (*standardOutput)(const char* text, size_t length);
  const char* (*lineEnd)();   // empty: "\n"
  void (*pollKeyboard)();     // cancel and debug keys, polled by cv_vmDo
  void (*consoleInit)();
  void (*consoleRelease)();
  // Called first by a fatal error (which ends the process without shutdown), so the
  // console can put the terminal back before the report is written. Empty: nothing.
  void (*consoleAbort)();
  void (*backgroundRelease)();

  // ---- run-time library (runtime/) ----
  // Number and date display text for cv_itemString (a cv_xgrab'd buffer). Empty: the
  // machine's own formatting.
  char* (*numberText)(const CvItem* number, uint32_t* length);
  char* (*dateText)(const CvItem* date, uint32_t* length);
  void (*settingsInit)();     // step 5 of start-up, after the block has its defaults
  void (*settingsRelease)();

  // ---- error system life cycle (objects/) ----
  void (*errorInit)();
  void (*errorRelease)();
};

extern CvHooks cv_hooks;
