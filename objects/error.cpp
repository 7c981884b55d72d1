// Error objects and their launching: creation through ERRORNEW, field access by message,
// the launch protocol with its limit of 8 nested launches, the BASE/TERM/DBCMD shortcuts,
// the native handler chain and the machine's error requests.

#include "objects/error.h"

#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

#include "vm/array.h"
#include "vm/extend.h"
#include "vm/fatal.h"
#include "vm/lang.h"
#include "vm/memory.h"
#include "vm/stack.h"
#include "vm/symbol.h"
#include "vm/vm.h"

namespace {

CvItem* s_errorBlock = nullptr;        // the holder (cv_itemNew), NIL or a block
CvErrorHandler* s_handler = nullptr;   // native handler chain
int s_launches = 0;                    // launches in progress
int32_t s_launchFrame = -1;            // raiser's frame of the innermost launch
bool s_creating = false;               // ERRORNEW is running for cv_errorCreate
bool s_filling = false;                // a message is being sent to an error object

using ItemList = std::vector<const CvItem*, CvXAllocator<const CvItem*>>;

// Keeps the machine's return item across the sends and calls of an error launch, so a
// raiser's caller finds it as it was (the substitute paths set it afterwards).
class ReturnKeeper {
 public:
  // The saved value is held by a collector root: an error block may run a collection.
  ReturnKeeper() : saved_(cv_itemNew(nullptr)) { cv_itemMove(saved_, cv_stackReturn()); }
  ~ReturnKeeper() {
    cv_itemMove(cv_stackReturn(), saved_);
    cv_itemRelease(saved_);
  }
  ReturnKeeper(const ReturnKeeper&) = delete;
  ReturnKeeper& operator=(const ReturnKeeper&) = delete;

 private:
  CvItem* saved_;
};

bool isObject(const CvItem* error) { return error && CV_IS_ARRAY(error); }

// Sends a message with at most one argument to the error; the result is left in the
// return item. An error raised during the send (an error class lacking the message)
// gets no error object of its own: building one would send the same message again.
void send(CvItem* error, const char* message, const CvItem* argument) {
  CvDynSymbol* dynsym = cv_dynsymGet(message);
  cv_itemClear(cv_stackReturn());
  cv_stackPushSymbol(dynsym->symbol);
  cv_stackPushItem(error);
  if (argument) cv_stackPushItem(argument);
  const bool outer = s_filling;
  s_filling = true;
  cv_vmSend(argument ? 1 : 0);
  s_filling = outer;
}

// Getter results kept until the same field is read again.
enum Field { kDescription, kFileName, kOperation, kSubSystem, kFieldCount };
CvItem s_fields[kFieldCount];

const char* getText(CvItem* error, const char* message, Field field) {
  cv_itemClear(&s_fields[field]);
  if (!isObject(error)) return "";
  ReturnKeeper keep;
  send(error, message, nullptr);
  if (CV_IS_STRING(cv_stackReturn())) cv_itemCopy(&s_fields[field], cv_stackReturn());
  return CV_IS_STRING(&s_fields[field]) ? s_fields[field].item.asString.value : "";
}

long getNumber(CvItem* error, const char* message) {
  if (!isObject(error)) return 0;
  ReturnKeeper keep;
  send(error, message, nullptr);
  return CV_IS_NUMERIC(cv_stackReturn()) ? cv_itemGetNL(cv_stackReturn()) : 0;
}

bool getLogical(CvItem* error, const char* message) {
  if (!isObject(error)) return false;
  ReturnKeeper keep;
  send(error, message, nullptr);
  return CV_IS_LOGICAL(cv_stackReturn()) && cv_itemGetL(cv_stackReturn());
}

CvItem* put(CvItem* error, const char* message, const CvItem* value) {
  if (!isObject(error)) return error;
  ReturnKeeper keep;
  send(error, message, value);
  return error;
}

CvItem* putText(CvItem* error, const char* message, const char* text) {
  CvItem value{};
  cv_itemPutC(&value, text ? text : "");
  put(error, message, &value);
  cv_itemClear(&value);
  return error;
}

CvItem* putNumber(CvItem* error, const char* message, long number) {
  CvItem value{};
  cv_itemPutNL(&value, number);
  put(error, message, &value);
  return error;
}

CvItem* putLogical(CvItem* error, const char* message, bool flag) {
  CvItem value{};
  cv_itemPutL(&value, flag);
  put(error, message, &value);
  return error;
}

// The argument array of an error: for 1001, 1004 and 1005 a single array argument is
// the argument array itself (the machine packs a failed call's arguments so).
void setArgsByRule(CvItem* error, uint16_t subCode, const ItemList& args) {
  if ((subCode == 1001 || subCode == 1004 || subCode == 1005) && args.size() == 1 && args[0] &&
      CV_IS_ARRAY(args[0])) {
    put(error, "_ARGS", args[0]);
    return;
  }
  cv_errorSetArgsV(error, static_cast<uint32_t>(args.size()), args.data());
}

ItemList collect(uint32_t count, va_list list) {
  ItemList args;
  args.reserve(count);
  for (uint32_t i = 0; i < count; ++i) args.push_back(va_arg(list, const CvItem*));
  return args;
}

// Step 2 and 3 of a launch: the error block (or the native handler) is asked. The
// result is a new item or none.
CvItem* ask(CvItem* error) {
  if (!s_errorBlock || !CV_IS_BLOCK(s_errorBlock)) cv_errorFatal(CV_FATAL_NOERRORBLOCK, nullptr, nullptr, nullptr);
  if (s_launches >= CV_ERROR_MAXLAUNCH) cv_errorFatal(CV_FATAL_RECURSION, nullptr, nullptr, nullptr);
  ++s_launches;
  const int32_t outerFrame = s_launchFrame;
  s_launchFrame = cv_stackBaseIndex();
  CvItem* result = nullptr;
  if (s_handler) {
    CvErrorHandler* handler = s_handler;
    handler->error = error;
    handler->errorBlock = s_errorBlock;
    result = handler->callback(handler);
    handler->error = nullptr;
  } else {
    // The block is evaluated from a copy: the block may install another error block.
    CvItem block{};
    cv_itemCopy(&block, s_errorBlock);
    cv_itemClear(cv_stackReturn());
    cv_stackPushSymbol(cv_vmEvalSymbol());
    cv_stackPushItem(&block);
    cv_stackPushItem(error);
    cv_vmDo(1);
    result = cv_itemNew(cv_stackReturn());
    cv_itemClear(cv_stackReturn());
    cv_itemClear(&block);
  }
  s_launchFrame = outerFrame;
  --s_launches;
  return result;
}

void releaseResult(CvItem* result) {
  if (result) cv_itemRelease(result);
}

}  // namespace

// ---------------------------------------------------------------- creation

CvItem* cv_errorCreate() {
  CvItem* error = cv_itemNew(nullptr);
  // An error raised while ERRORNEW runs (while the class ERROR is built, for example)
  // gets no error object instead of calling ERRORNEW again without end.
  if (s_creating) return error;
  CvDynSymbol* dynsym = cv_dynsymFind("ERRORNEW");
  CvSymbol* symbol = dynsym ? dynsym->symbol : nullptr;
  if (!symbol || (!symbol->value.function && !dynsym->function)) return error;
  ReturnKeeper keep;
  s_creating = true;
  cv_stackPushSymbol(symbol);
  cv_stackPushNil();
  cv_vmDo(0);
  s_creating = false;
  if (CV_IS_ARRAY(cv_stackReturn())) cv_itemCopy(error, cv_stackReturn());
  return error;
}

CvItem* cv_errorNew() { return cv_errorCreate(); }

void cv_errorFree(CvItem* error) {
  if (error) cv_itemRelease(error);
}

// ---------------------------------------------------------------- fields

const char* cv_errorDescription(CvItem* error) { return getText(error, "DESCRIPTION", kDescription); }
CvItem* cv_errorSetDescription(CvItem* error, const char* text) { return putText(error, "_DESCRIPTION", text); }
const char* cv_errorFileName(CvItem* error) { return getText(error, "FILENAME", kFileName); }
CvItem* cv_errorSetFileName(CvItem* error, const char* text) { return putText(error, "_FILENAME", text); }
uint16_t cv_errorGenCode(CvItem* error) { return static_cast<uint16_t>(getNumber(error, "GENCODE")); }
CvItem* cv_errorSetGenCode(CvItem* error, uint16_t code) { return putNumber(error, "_GENCODE", code); }
const char* cv_errorOperation(CvItem* error) { return getText(error, "OPERATION", kOperation); }
CvItem* cv_errorSetOperation(CvItem* error, const char* text) { return putText(error, "_OPERATION", text); }
uint16_t cv_errorOsCode(CvItem* error) { return static_cast<uint16_t>(getNumber(error, "OSCODE")); }
CvItem* cv_errorSetOsCode(CvItem* error, uint16_t code) { return putNumber(error, "_OSCODE", code); }
uint16_t cv_errorSeverity(CvItem* error) { return static_cast<uint16_t>(getNumber(error, "SEVERITY")); }
CvItem* cv_errorSetSeverity(CvItem* error, uint16_t severity) { return putNumber(error, "_SEVERITY", severity); }
uint16_t cv_errorSubCode(CvItem* error) { return static_cast<uint16_t>(getNumber(error, "SUBCODE")); }
CvItem* cv_errorSetSubCode(CvItem* error, uint16_t code) { return putNumber(error, "_SUBCODE", code); }
const char* cv_errorSubSystem(CvItem* error) { return getText(error, "SUBSYSTEM", kSubSystem); }
CvItem* cv_errorSetSubSystem(CvItem* error, const char* text) { return putText(error, "_SUBSYSTEM", text); }
uint16_t cv_errorTries(CvItem* error) { return static_cast<uint16_t>(getNumber(error, "TRIES")); }
CvItem* cv_errorSetTries(CvItem* error, uint16_t tries) { return putNumber(error, "_TRIES", tries); }

uint16_t cv_errorFlags(CvItem* error) {
  uint16_t flags = 0;
  if (getLogical(error, "CANRETRY")) flags |= CV_EF_CANRETRY;
  if (getLogical(error, "CANSUBSTITUTE")) flags |= CV_EF_CANSUBSTITUTE;
  if (getLogical(error, "CANDEFAULT")) flags |= CV_EF_CANDEFAULT;
  return flags;
}

CvItem* cv_errorSetFlags(CvItem* error, uint16_t flags) {
  putLogical(error, "_CANRETRY", flags & CV_EF_CANRETRY);
  putLogical(error, "_CANSUBSTITUTE", flags & CV_EF_CANSUBSTITUTE);
  putLogical(error, "_CANDEFAULT", flags & CV_EF_CANDEFAULT);
  return error;
}

CvItem* cv_errorSetArgsV(CvItem* error, uint32_t count, const CvItem* const* values) {
  CvItem args{};
  cv_arrayNew(&args, count);
  for (uint32_t i = 0; i < count; ++i) {
    const CvItem* value = values[i];
    if (value && CV_IS_BYREF(value)) value = cv_itemUnRef(const_cast<CvItem*>(value));
    if (value) cv_arraySet(&args, i + 1, value);
  }
  put(error, "_ARGS", &args);
  cv_itemClear(&args);
  return error;
}

CvItem* cv_errorSetArgs(CvItem* error, uint32_t count, ...) {
  va_list list;
  va_start(list, count);
  ItemList args = collect(count, list);
  va_end(list);
  return cv_errorSetArgsV(error, count, args.data());
}

// ---------------------------------------------------------------- launching

uint16_t cv_errorLaunch(CvItem* error) {
  // No error object means nobody can decide: the raiser returns at once. A retry here
  // would repeat the failing operation without end.
  if (!isObject(error)) return CV_ERR_BREAK;
  ReturnKeeper keep;
  CvItem* result = ask(error);
  if (cv_vmRequestQuery() & (CV_REQ_QUIT | CV_REQ_BREAK | CV_REQ_ENDPROC)) {
    releaseResult(result);
    return CV_ERR_BREAK;
  }
  const uint16_t flags = cv_errorFlags(error);
  if (!result || !CV_IS_LOGICAL(result) || (flags & CV_EF_CANSUBSTITUTE)) {
    releaseResult(result);
    cv_errorFatal(CV_FATAL_RECOVERY, nullptr, nullptr, nullptr);
  }
  const bool retry = cv_itemGetL(result);
  releaseResult(result);
  if (retry) {
    if (!(flags & CV_EF_CANRETRY)) cv_errorFatal(CV_FATAL_RECOVERY, nullptr, nullptr, nullptr);
    cv_errorSetTries(error, static_cast<uint16_t>(cv_errorTries(error) + 1));
    return CV_ERR_RETRY;
  }
  if (!(flags & CV_EF_CANDEFAULT)) cv_errorFatal(CV_FATAL_RECOVERY, nullptr, nullptr, nullptr);
  return CV_ERR_DEFAULT;
}

uint16_t cv_errorRaise(CvItem* error) { return cv_errorLaunch(error); }

CvItem* cv_errorLaunchSubst(CvItem* error) {
  if (!isObject(error)) return cv_itemNew(nullptr);
  ReturnKeeper keep;
  CvItem* result = ask(error);
  if (cv_vmRequestQuery() & (CV_REQ_QUIT | CV_REQ_BREAK | CV_REQ_ENDPROC)) {
    releaseResult(result);
    return nullptr;
  }
  if (!(cv_errorFlags(error) & CV_EF_CANSUBSTITUTE)) {
    releaseResult(result);
    cv_errorFatal(CV_FATAL_RECOVERY, nullptr, nullptr, nullptr);
  }
  return result ? result : cv_itemNew(nullptr);
}

CvItem* cv_errorRaiseSubst(CvItem* error) { return cv_errorLaunchSubst(error); }

// ---------------------------------------------------------------- building

CvItem* cv_errorBuild(uint16_t severity, const char* subsystem, uint16_t genCode, uint16_t subCode,
                      const char* description, const char* operation, uint16_t osCode, uint16_t flags) {
  // An error raised while the layer talks to an error object gets no object (see send).
  if (s_filling) return cv_itemNew(nullptr);
  CvItem* error = cv_errorCreate();
  if (!isObject(error)) return error;
  if (!description) description = cv_langErrorDesc(genCode);
  cv_errorSetSeverity(error, severity);
  cv_errorSetSubSystem(error, subsystem ? subsystem : "BASE");
  cv_errorSetGenCode(error, genCode);
  cv_errorSetSubCode(error, subCode);
  cv_errorSetDescription(error, description ? description : "");
  cv_errorSetOperation(error, operation ? operation : "");
  cv_errorSetOsCode(error, osCode);
  cv_errorSetFlags(error, flags);
  return error;
}

CvItem* cv_errorBuildSubst(uint16_t severity, const char* subsystem, uint16_t genCode, uint16_t subCode,
                           const char* description, const char* operation, uint16_t osCode, uint16_t flags) {
  return cv_errorBuild(severity, subsystem, genCode, subCode, description, operation, osCode,
                       static_cast<uint16_t>(flags | CV_EF_CANSUBSTITUTE));
}

namespace {

uint16_t baseLaunch(uint16_t genCode, uint16_t subCode, const char* description, const char* operation,
                    uint16_t osCode, uint16_t flags, const ItemList& args) {
  ReturnKeeper keep;
  CvItem* error = cv_errorBuild(2, "BASE", genCode, subCode, description, operation, osCode, flags);
  setArgsByRule(error, subCode, args);
  const uint16_t action = cv_errorLaunch(error);
  cv_errorFree(error);
  return action;
}

CvItem* baseSubst(uint16_t genCode, uint16_t subCode, const char* description, const char* operation,
                  const ItemList& args) {
  ReturnKeeper keep;
  CvItem* error = cv_errorBuildSubst(2, "BASE", genCode, subCode, description, operation, 0, 0);
  setArgsByRule(error, subCode, args);
  CvItem* value = cv_errorLaunchSubst(error);
  cv_errorFree(error);
  return value;
}

}  // namespace

uint16_t cv_errorBase(uint16_t genCode, uint16_t subCode, const char* description, const char* operation,
                      uint32_t argCount, ...) {
  va_list list;
  va_start(list, argCount);
  ItemList args = collect(argCount, list);
  va_end(list);
  return baseLaunch(genCode, subCode, description, operation, 0, 0, args);
}

uint16_t cv_errorBaseExt(uint16_t genCode, uint16_t subCode, const char* description, const char* operation,
                         uint16_t osCode, uint16_t flags, uint32_t argCount, ...) {
  va_list list;
  va_start(list, argCount);
  ItemList args = collect(argCount, list);
  va_end(list);
  return baseLaunch(genCode, subCode, description, operation, osCode, flags, args);
}

CvItem* cv_errorBaseSubst(uint16_t genCode, uint16_t subCode, const char* description, const char* operation,
                          uint32_t argCount, ...) {
  va_list list;
  va_start(list, argCount);
  ItemList args = collect(argCount, list);
  va_end(list);
  return baseSubst(genCode, subCode, description, operation, args);
}

void cv_errorBaseSubstReturn(uint16_t genCode, uint16_t subCode, const char* description, const char* operation,
                             uint32_t argCount, ...) {
  va_list list;
  va_start(list, argCount);
  ItemList args = collect(argCount, list);
  va_end(list);
  CvItem* value = baseSubst(genCode, subCode, description, operation, args);
  if (value) {
    cv_itemReturn(value);
    cv_itemRelease(value);
  }
}

uint16_t cv_errorTerm(uint16_t genCode, uint16_t subCode, const char* description, const char* operation,
                      uint16_t osCode, uint16_t flags) {
  ReturnKeeper keep;
  CvItem* error = cv_errorBuild(2, "TERM", genCode, subCode, description, operation, osCode, flags);
  const uint16_t action = cv_errorLaunch(error);
  cv_errorFree(error);
  return action;
}

uint16_t cv_errorDbcmd(uint16_t genCode, uint16_t subCode, const char* description, const char* operation) {
  ReturnKeeper keep;
  CvItem* error = cv_errorBuild(2, "DBCMD", genCode, subCode, description, operation, 0, 0);
  const uint16_t action = cv_errorLaunch(error);
  cv_errorFree(error);
  return action;
}

CvErrorHandler* cv_errorSetHandler(CvErrorHandler* handler) {
  CvErrorHandler* previous = s_handler;
  // Installers reinstall the record they were given back: a record already in the chain
  // keeps its link. Re-linking it to the current one would leave it pointing at a record
  // about to be discarded (usually on a finished native stack frame).
  bool inChain = false;
  for (CvErrorHandler* h = previous; h && !inChain; h = h->prev) inChain = h == handler;
  if (handler && !inChain) handler->prev = previous;
  s_handler = handler;
  return previous;
}

int32_t cv_errorLaunchFrame() { return s_launches > 0 ? s_launchFrame : -1; }

// ---------------------------------------------------------------- machine requests

namespace {

CvItem* buildRequest(const CvErrorRequest& request, uint16_t extraFlags) {
  CvItem* error = cv_errorBuild(request.severity ? request.severity : 2, request.subsystem, request.genCode,
                                request.subCode, request.description, request.operation, request.osCode,
                                static_cast<uint16_t>(request.flags | extraFlags));
  if (isObject(error)) {
    ItemList args;
    for (uint32_t i = 0; i < request.argCount; ++i) args.push_back(request.args ? request.args[i] : nullptr);
    setArgsByRule(error, request.subCode, args);
  }
  return error;
}

}  // namespace

namespace {

// The machine raises a retried error again with a new request. To count the retries in
// `Tries` the error object answered with "retry" is kept and used again when the next
// request comes from the same place (frame, line, stack depth) with the same codes and
// operation; any other request drops it.
struct RetryKey {
  int32_t frame = -1;
  uint16_t line = 0;
  int32_t top = 0;
  uint16_t genCode = 0;
  uint16_t subCode = 0;
  std::string subsystem;
  std::string operation;
  bool operator==(const RetryKey&) const = default;
};
CvItem* s_retryError = nullptr;
RetryKey s_retryKey;

RetryKey keyOf(const CvErrorRequest& request) {
  RetryKey key;
  if (cv_stackIsReady()) {
    key.frame = cv_stackBaseIndex();
    key.line = cv_stackFrameItem()->item.asSymbol.lineno;
    key.top = cv_stackTopIndex();
  }
  key.genCode = request.genCode;
  key.subCode = request.subCode;
  key.subsystem = request.subsystem ? request.subsystem : "BASE";
  key.operation = request.operation ? request.operation : "";
  return key;
}

void dropRetryError() {
  if (s_retryError) cv_errorFree(s_retryError);
  s_retryError = nullptr;
}

}  // namespace

uint16_t cv_errorRaiseRequest(const CvErrorRequest& request) {
  ReturnKeeper keep;
  RetryKey key = keyOf(request);
  CvItem* error = nullptr;
  if (s_retryError && key == s_retryKey) {
    error = s_retryError;
    s_retryError = nullptr;
  } else {
    dropRetryError();
    error = buildRequest(request, 0);
  }
  const uint16_t action = cv_errorLaunch(error);
  if (action == CV_ERR_RETRY) {
    dropRetryError();
    s_retryError = error;
    s_retryKey = std::move(key);
  } else {
    cv_errorFree(error);
  }
  return action;
}

CvItem* cv_errorRaiseSubstRequest(const CvErrorRequest& request) {
  ReturnKeeper keep;
  CvItem* error = buildRequest(request, CV_EF_CANSUBSTITUTE);
  CvItem* value = cv_errorLaunchSubst(error);
  cv_errorFree(error);
  return value;
}

// ---------------------------------------------------------------- life cycle

void cv_errorInit() {
  if (!s_errorBlock) s_errorBlock = cv_itemNew(nullptr);
  s_launches = 0;
  s_launchFrame = -1;
  s_handler = nullptr;
  s_creating = false;
  s_filling = false;
}

void cv_errorRelease() {
  dropRetryError();
  if (s_errorBlock) cv_itemRelease(s_errorBlock);
  s_errorBlock = nullptr;
  for (CvItem& field : s_fields) cv_itemClear(&field);
}

CvItem* cv_errorBlock() { return s_errorBlock; }

// ---------------------------------------------------------------- run-time level

// ERRORBLOCK( [bNew] ) -> the error block in force before the call
CV_FUNC(ERRORBLOCK) {
  CvItem previous{};
  if (s_errorBlock) cv_itemCopy(&previous, s_errorBlock);
  if (CvItem* block = cv_param(1, ITEM_BLOCK); block && s_errorBlock) cv_itemCopy(s_errorBlock, block);
  cv_itemReturn(&previous);
  cv_itemClear(&previous);
}

namespace {

// The argument list of __ERRRT_BASE/__ERRRT_SBASE: parameter 5 values from parameter 6
// on (only those actually passed).
ItemList rtArgs() {
  ItemList args;
  const long count = cv_parnl(5);
  for (long i = 0; i < count && 6 + i <= cv_pcount(); ++i) args.push_back(cv_paramError(static_cast<int>(6 + i)));
  return args;
}

const char* rtDescription() { return cv_param(3, ITEM_STRING) ? cv_parc(3) : nullptr; }

}  // namespace

// __ERRRT_BASE( nGenCode, nSubCode, cDescription, cOperation, nArgCount, xArg ) -> action
CV_FUNC(__ERRRT_BASE) {
  const ItemList args = rtArgs();
  const uint16_t action = baseLaunch(static_cast<uint16_t>(cv_parni(1)), static_cast<uint16_t>(cv_parni(2)),
                                     rtDescription(), cv_parc(4), 0, 0, args);
  cv_retnl(action);
}

// __ERRRT_SBASE( ... ) -> the substitute chosen by the error block
CV_FUNC(__ERRRT_SBASE) {
  const ItemList args = rtArgs();
  CvItem* value = baseSubst(static_cast<uint16_t>(cv_parni(1)), static_cast<uint16_t>(cv_parni(2)), rtDescription(),
                            cv_parc(4), args);
  if (value) {
    cv_itemReturn(value);
    cv_itemRelease(value);
  } else {
    cv_ret();
  }
}
