// The generic work area: the behaviour every driver inherits (flags, the filtered skip,
// fields, life cycle, errors), and the method table built from it.
#include <cstring>

#include "macro/macro.h"
#include "objects/error.h"
#include "rdd/rdd.h"
#include "rdd/workarea.h"
#include "runtime/fs.h"
#include "vm/array.h"
#include "vm/memory.h"
#include "vm/set.h"
#include "vm/stack.h"
#include "vm/vm.h"

namespace {

CvErrCode waBof(CvArea* area, bool* out) {
  *out = area->bof;
  return CV_SUCCESS;
}

CvErrCode waEof(CvArea* area, bool* out) {
  *out = area->eof;
  return CV_SUCCESS;
}

CvErrCode waFound(CvArea* area, bool* out) {
  *out = area->found;
  return CV_SUCCESS;
}

// Whether the area stands on the empty record past the end (record number beyond the
// count).
bool onPhantom(CvArea* area) {
  CvItem* recno = cv_itemNew(nullptr);
  uint32_t count = 0;
  SELF_RECNO(area, recno);
  SELF_RECCOUNT(area, &count);
  const long n = cv_itemGetNL(recno);
  cv_itemRelease(recno);
  // With 10 records, number 11 is the phantom; in an empty area number 1 already is, since 1 > 0.
  return n < 1 || static_cast<unsigned long>(n) > count;
}

// Each step is one raw move followed by skipFilter, so count means visible records. With record 6
// deleted and deleted records hidden, a skip of 2 from record 5 goes to 7 and then 8. A count of 0
// goes straight to the driver's raw skip, with no filtering.
CvErrCode waSkip(CvArea* area, long count) {
  if (count == 0) return SELF_SKIPRAW(area, 0);
  // Cleared so that skipFilter treats running out of records as an ordinary skip, not as the end
  // of a search from the top or the bottom.
  area->top = area->bottom = false;
  const long direction = count > 0 ? 1 : -1;
  // The subtraction is done in unsigned arithmetic because negating the smallest long would
  // overflow; -3 gives 3.
  unsigned long steps = count > 0 ? static_cast<unsigned long>(count) : 0ul - static_cast<unsigned long>(count);
  while (steps-- > 0) {
    if (SELF_SKIPRAW(area, direction) != CV_SUCCESS) return CV_FAILURE;
    if (SELF_SKIPFILTER(area, direction) != CV_SUCCESS) return CV_FAILURE;
    if (area->bof || area->eof) break;
  }
  // A backward skip that ends on a record clears EOF; one that ends on the empty record
  // past the end (nothing to stand on) keeps it.
  if (direction < 0) {
    if (area->eof && onPhantom(area)) return CV_SUCCESS;
    area->eof = false;
  } else {
    area->bof = false;
  }
  return CV_SUCCESS;
}

// Moves on from the current record, one raw step at a time, until a record passes both the filter
// and the deleted test. The record already stood on is tested first, so a caller makes its own
// move beforehand. Running off either end is settled after the loop.
CvErrCode waSkipFilter(CvArea* area, long direction) {
  const bool hideDeleted = cv_set.value[SETV_HIDEDELETED].logical != 0;
  if (!hideDeleted && !area->filterBlock) return CV_SUCCESS;
  direction = direction > 0 ? 1 : -1;
  // Saved before the loop because the raw moves belong to the driver and may change the flags.
  const bool wasTop = area->top;
  const bool wasBottom = area->bottom;
  for (;;) {
    if (area->bof || area->eof) break;
    if (area->filterBlock) {
      if (SELF_EVALBLOCK(area, area->filterBlock) != CV_SUCCESS) return CV_FAILURE;
      // A request raised inside the filter block stops the search; otherwise the loop could go on
      // evaluating a block that has been told to quit.
      if (cv_vmRequestQuery() != 0) return CV_FAILURE;
      // A record is hidden by a logical false alone. A filter that gives some other type lets the
      // record through, unlike cv_waEvalTrue, which counts such a value as false.
      if (CV_IS_LOGICAL(area->result) && !cv_itemGetL(area->result)) {
        if (SELF_SKIPRAW(area, direction) != CV_SUCCESS) return CV_FAILURE;
        // Back to the top of the loop, so the new record is checked for BOF and EOF and against
        // the filter before its deletion mark counts.
        continue;
      }
    }
    if (hideDeleted) {
      bool deleted = false;
      if (SELF_DELETED(area, &deleted) != CV_SUCCESS) return CV_FAILURE;
      if (deleted) {
        if (SELF_SKIPRAW(area, direction) != CV_SUCCESS) return CV_FAILURE;
        continue;
      }
    }
    return CV_SUCCESS;
  }
  // A forward search from the top, or a backward one from the bottom, has run out of records:
  // there is no acceptable one, and the area goes to the empty record.
  if ((wasTop && direction > 0) || (wasBottom && direction < 0)) return SELF_GOTO(area, 0);
  if (direction < 0) {
    // Nothing before: the first acceptable record, or the empty record when there is
    // none (goTop's EOF is kept then).
    const CvErrCode rc = SELF_GOTOP(area);
    // Set after goTop, which positions the area anew and could otherwise leave the flag cleared.
    // waSkip stops its remaining steps on it.
    area->bof = true;
    return rc;
  }
  const CvErrCode rc = SELF_GOTO(area, 0);
  // Running out forwards is EOF alone, even if the move to the empty record raised BOF.
  area->bof = false;
  return rc;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Appends one field to the array that setFieldExtent allocated, so the extent must be set first; a
// full array, a missing name or a blank one fails without changing the area. Blanks around the
// name are trimmed.
CvErrCode waAddField(CvArea* area, const CvFieldInfo* info) {
  if (area->fieldCount >= area->fieldExtent || !info->name) return CV_FAILURE;
  const char* name = info->name;
  size_t length = std::strlen(name);
  while (length && isBlank(*name)) {
    ++name;
    --length;
  }
  while (length && isBlank(name[length - 1])) --length;
  if (length == 0) return CV_FAILURE;
  char text[64];
  // Leaves room for the terminator in text; longer names are cut to 63 characters.
  if (length > 63) length = 63;
  std::memcpy(text, name, length);
  text[length] = '\0';
  CvField* field = area->fields + area->fieldCount;
  field->type = info->type;
  field->typeExtended = info->typeExtended;
  field->length = info->length;
  field->decimals = info->decimals;
  field->area = area->areaNumber;
  field->name = cv_dynsymGet(text);
  field->next = nullptr;
  // The fields are also linked in order. The links stay valid because the array is never resized
  // in place: waSetFieldExtent replaces it and starts again from no fields.
  if (area->fieldCount > 0) area->fields[area->fieldCount - 1].next = field;
  ++area->fieldCount;
  return CV_SUCCESS;
}

// A numeric member of a structure element, negative counted as 0.
long elementNumber(const CvItem* element, uint32_t index) {
  CvItem* item = cv_arrayGetItemPtr(element, index);
  if (!item || !CV_IS_NUMERIC(item)) return 0;
  const long n = cv_itemGetNL(item);
  return n < 0 ? 0 : n;
}

// Builds the fields from an array of { name, type, length, decimals } elements, validating each
// one before handing it to addField. A bad element fails the call at once, but the fields added
// before it stay in the area.
CvErrCode waCreateFields(CvArea* area, const CvItem* structure) {
  const uint32_t count = cv_arrayLen(structure);
  // The extent is 16 bits wide, so a larger count would be truncated by the cast below.
  if (count == 0 || count > 0xFFFF) return CV_FAILURE;
  if (SELF_SETFIELDEXTENT(area, static_cast<uint16_t>(count)) != CV_SUCCESS) return CV_FAILURE;
  for (uint32_t i = 1; i <= count; ++i) {
    const CvItem* element = cv_arrayGetItemPtr(structure, i);
    if (!element || !CV_IS_ARRAY(element) || cv_arrayLen(element) < 4) return CV_FAILURE;
    const CvItem* name = cv_arrayGetItemPtr(element, 1);
    const CvItem* type = cv_arrayGetItemPtr(element, 2);
    // The empty type is refused because its first character is read below.
    if (!CV_IS_STRING(name) || !CV_IS_STRING(type) || cv_itemGetCLen(type) == 0) return CV_FAILURE;
    const long length = elementNumber(element, 3);
    const long decimals = elementNumber(element, 4);
    CvFieldInfo info{cv_itemGetCPtr(name), 0, 0, 0, 0};
    // Clearing bit 0x20 folds a lower-case letter to upper case, so 'c' (0x63) matches 'C' (0x43).
    // Characters after the first are ignored.
    switch (cv_itemGetCPtr(type)[0] & ~0x20) {
      case 'C': {
        // The high byte of a character field's length travels in its decimals.
        const long total = decimals * 256 + length;
        // Length 44 with decimals 1 gives 1 * 256 + 44 = 300. The total must fit the 16-bit
        // length, and the field's own decimals stay 0.
        if (total < 1 || total > 0xFFFF) return CV_FAILURE;
        info.type = ITEM_STRING;
        info.length = static_cast<uint16_t>(total);
        break;
      }
      // Dates, logicals and memos have fixed lengths; whatever the structure gives for length and
      // decimals is ignored.
      case 'D':
        info.type = ITEM_DATE;
        info.length = 8;
        break;
      case 'L':
        info.type = ITEM_LOGICAL;
        info.length = 1;
        break;
      case 'M':
        info.type = ITEM_MEMO;
        info.length = 10;
        break;
      case 'N':
        // elementNumber has turned negative or non-numeric members into 0, so such a length fails
        // here while such decimals count as none.
        if (length < 1 || length > 20 || decimals > 18) return CV_FAILURE;
        info.type = ITEM_DOUBLE;
        info.length = static_cast<uint16_t>(length);
        info.decimals = static_cast<uint16_t>(decimals);
        break;
      default:
        return CV_FAILURE;
    }
    if (SELF_ADDFIELD(area, &info) != CV_SUCCESS) return CV_FAILURE;
  }
  return CV_SUCCESS;
}

CvErrCode waFieldCount(CvArea* area, uint16_t* out) {
  *out = area->fieldCount;
  return CV_SUCCESS;
}

// Field numbers are 1-based. An unknown number or code fails and leaves out untouched.
CvErrCode waFieldInfo(CvArea* area, uint16_t n, uint16_t code, CvItem* out) {
  if (n < 1 || n > area->fieldCount) return CV_FAILURE;
  const CvField* field = area->fields + (n - 1);
  switch (code) {
    case CV_DBS_NAME:
      cv_itemPutC(out, field->name->symbol->name);
      return CV_SUCCESS;
    case CV_DBS_TYPE:
      cv_itemPutC(out, cv_waTypeLetter(field->type));
      return CV_SUCCESS;
    case CV_DBS_LEN:
      cv_itemPutNL(out, field->length);
      return CV_SUCCESS;
    case CV_DBS_DEC:
      cv_itemPutNL(out, field->decimals);
      return CV_SUCCESS;
    default:
      return CV_FAILURE;
  }
}

// The buffer must hold 33 bytes: 32 characters and the terminator. On a bad field number it
// receives an empty string.
CvErrCode waFieldName(CvArea* area, uint16_t n, char* out) {
  if (n < 1 || n > area->fieldCount) {
    out[0] = '\0';
    return CV_FAILURE;
  }
  // strncpy writes no terminator when the name fills all 32 characters, and addField accepts up to
  // 63, hence the explicit one below.
  std::strncpy(out, area->fields[n - 1].name->symbol->name, 32);
  out[32] = '\0';
  return CV_SUCCESS;
}

// Discards the existing fields, so pointers into the old array become invalid. A count of 0 just
// frees it.
CvErrCode waSetFieldExtent(CvArea* area, uint16_t count) {
  if (area->fields) cv_xfree(area->fields);
  area->fields = count ? static_cast<CvField*>(cv_xgrabZero(sizeof(CvField) * count)) : nullptr;
  area->fieldExtent = count;
  area->fieldCount = 0;
  return CV_SUCCESS;
}

CvErrCode waAlias(CvArea* area, char* out) {
  out[0] = '\0';
  if (area->alias) {
    std::strncpy(out, area->alias->symbol->name, 32);
    out[32] = '\0';
  }
  return CV_SUCCESS;
}

// Codes 1 and 2 answer .F.; other codes fail without touching out.
CvErrCode waInfo(CvArea*, uint16_t code, CvItem* out) {
  if (code == 1 || code == 2) {
    cv_itemPutL(out, false);
    return CV_SUCCESS;
  }
  return CV_FAILURE;
}

// The result item must exist before a block is evaluated or a text compiled, since both copy their
// value into it; waRelease frees it.
CvErrCode waNewArea(CvArea* area) {
  area->result = cv_itemNew(nullptr);
  area->relations = nullptr;
  area->parentCount = 0;
  return CV_SUCCESS;
}

// Frees the area itself last, so the pointer is dead on return. Filter, locate and relation items
// are not released here: waClose does that and has to come first.
CvErrCode waRelease(CvArea* area) {
  if (area->fields) cv_xfree(area->fields);
  area->fields = nullptr;
  if (area->result) cv_itemRelease(area->result);
  area->result = nullptr;
  cv_rddOrderCondFree(area->orderCondition);
  area->orderCondition = nullptr;
  cv_xfree(area);
  return CV_SUCCESS;
}

CvErrCode waStructSize(CvArea*, uint16_t* out) {
  *out = 120;
  return CV_SUCCESS;
}

CvErrCode waSysName(CvArea*, char* out) {
  out[0] = '\0';
  return CV_SUCCESS;
}

// Detaches the area from everything that refers to it but keeps its memory, which waRelease frees.
// The clearing goes through the method table, so driver overrides take part.
CvErrCode waClose(CvArea* area) {
  SELF_CLEARFILTER(area);
  SELF_CLEARREL(area);
  SELF_CLEARLOCATE(area);
  // Relations from other areas into this one go with it: their parents would
  // otherwise follow a released area.
  if (area->parentCount) cv_waDropRelationsInto(area);
  if (area->alias) area->alias->area = 0;
  return CV_SUCCESS;
}

// Takes ownership of the condition: the previous one is freed and the new one is kept until it is
// replaced or the area is released. Null just clears it.
CvErrCode waOrderCondition(CvArea* area, CvOrderCondInfo* condition) {
  cv_rddOrderCondFree(area->orderCondition);
  area->orderCondition = condition;
  return CV_SUCCESS;
}

// Raises an argument error, with the result cleared first. The address of this function matters
// too: the relation code compares a child's slot with it to recognise a driver without orders.
CvErrCode waOrderInfo(CvArea*, uint16_t, CvOrderInfo* info) {
  if (info && info->result) cv_itemClear(info->result);
  cv_errorDbcmd(CV_EG_ARG, 1015, nullptr, "ORDERINFO");
  return CV_FAILURE;
}

CvErrCode waCompile(CvArea* area, const char* text) {
  // The text becomes the body of a block, so the result can be evaluated later like a
  // block the program gave.
  const size_t length = std::strlen(text);
  // The wrapper needs 5 bytes beyond the text: three for the opening, one for the closing brace
  // and one for the terminator.
  char* source = static_cast<char*>(cv_xgrab(length + 8));
  std::memcpy(source, "{||", 3);
  std::memcpy(source + 3, text, length);
  // Two bytes, so that the terminator is copied along with the brace.
  std::memcpy(source + 3 + length, "}", 2);
  CvMacro* macro = cv_macroCompile(source);
  cv_xfree(source);
  if (!macro) return CV_FAILURE;
  cv_macroRun(macro);
  // The value is copied off the stack before the pop and before the macro is freed, so it outlives
  // both.
  cv_itemCopy(area->result, cv_stackFromTop(-1));
  cv_stackPop();
  cv_macroFree(macro);
  // Text that runs but yields something other than a block is refused, as waEvalBlock would not
  // accept it.
  return CV_IS_BLOCK(area->result) ? CV_SUCCESS : CV_FAILURE;
}

// Stamps the error with the driver's name and launches it, returning the launch's answer. The
// caller still owns the error and frees it.
CvErrCode waError(CvArea* area, CvItem* error) {
  char name[33] = "???DRIVER";
  if (area->methods->sysName) SELF_SYSNAME(area, name);
  cv_errorSetSubSystem(error, name);
  cv_errorSetSeverity(error, 2);
  return cv_errorLaunch(error);
}

// Leaves the value in area->result, which the next evaluation on this area overwrites; a caller
// that needs it longer copies it, as cv_waRelEval does.
CvErrCode waEvalBlock(CvArea* area, const CvItem* block) {
  if (!block || !CV_IS_BLOCK(block)) return CV_FAILURE;
  CvItem* value = cv_vmEvalBlock(block);
  cv_itemCopy(area->result, value);
  return CV_SUCCESS;
}

// The test keeps the count from going below 0.
CvErrCode waChildEnd(CvArea* area, CvRelInfo*) {
  if (area->parentCount) --area->parentCount;
  return CV_SUCCESS;
}

CvErrCode waChildStart(CvArea* area, CvRelInfo*) {
  ++area->parentCount;
  return CV_SUCCESS;
}

// The unsupported entries: one per slot, with that slot's arguments.
template <class F>
struct Unsupported;
// Partial specialisation deduces the slot's argument list from its pointer type, so each filler
// has exactly the signature its slot needs and no cast is used.
template <class... A>
struct Unsupported<CvErrCode (*)(CvArea*, A...)> {
  static CvErrCode fn(CvArea* area, A...) { return cv_waUnsupported(area); }
};
// Driver-level slots receive a node, not an area, so there is no area error method to go through
// and the error is launched directly.
template <class... A>
struct Unsupported<CvErrCode (*)(CvRddNode*, A...)> {
  static CvErrCode fn(CvRddNode*, A...) {
    CvItem* error = cv_errorBuild(2, "", CV_EG_UNSUPPORTED, 0, nullptr, nullptr, 0, 0);
    cv_errorLaunch(error);
    cv_errorFree(error);
    return CV_FAILURE;
  }
};

// First fills the slots listed in methods.def with the unsupported entry, then overwrites those
// that have generic behaviour. The order matters: the fill would undo assignments made before it.
// A slot newly added to the list fails with an error until it is given an implementation.
CvRddMethods makeGeneric() {
  CvRddMethods t{};
#define CV_RDD_METHOD(slot, name, ...) t.name = &Unsupported<decltype(t.name)>::fn;
#define CV_RDD_DRIVER_METHOD(slot, name, ...) t.name = &Unsupported<decltype(t.name)>::fn;
#include "rdd/methods.def"
#undef CV_RDD_METHOD
#undef CV_RDD_DRIVER_METHOD
  t.bof = waBof;
  t.eof = waEof;
  t.found = waFound;
  t.skip = waSkip;
  t.skipFilter = waSkipFilter;
  t.addField = waAddField;
  t.createFields = waCreateFields;
  t.fieldCount = waFieldCount;
  t.fieldInfo = waFieldInfo;
  t.fieldName = waFieldName;
  t.setFieldExtent = waSetFieldExtent;
  t.alias = waAlias;
  t.close = waClose;
  t.info = waInfo;
  t.newArea = waNewArea;
  t.release = waRelease;
  t.structSize = waStructSize;
  t.sysName = waSysName;
  t.dbEval = cv_waDbEval;
  t.trans = cv_waTrans;
  t.transRec = cv_waTransRec;
  t.childEnd = waChildEnd;
  t.childStart = waChildStart;
  t.syncChildren = cv_waSyncChildren;
  t.clearRel = cv_waClearRel;
  t.relArea = cv_waRelArea;
  t.relEval = cv_waRelEval;
  t.relText = cv_waRelText;
  t.setRel = cv_waSetRel;
  t.orderCondition = waOrderCondition;
  t.orderInfo = waOrderInfo;
  t.clearFilter = cv_waClearFilter;
  t.clearLocate = cv_waClearLocate;
  t.filterText = cv_waFilterText;
  t.setFilter = cv_waSetFilter;
  t.setLocate = cv_waSetLocate;
  t.compile = waCompile;
  t.error = waError;
  t.evalBlock = waEvalBlock;
  t.reserved91 = nullptr;  // the empty entry
  return t;
}

const CvRddMethods s_generic = makeGeneric();

}  // namespace

// The table also serves as a reference: a driver slot equal to the one here is still the generic
// one, which is how cv_waTransRec finds whether a target keeps deletion marks.
const CvRddMethods* cv_waMethods() { return &s_generic; }

// Fails whatever the error handler answers; the action it chose is dropped.
CvErrCode cv_waUnsupported(CvArea* area) {
  CvItem* error = cv_errorBuild(2, nullptr, CV_EG_UNSUPPORTED, 0, nullptr, nullptr, 0, 0);
  SELF_ERROR(area, error);
  cv_errorFree(error);
  return CV_FAILURE;
}

// Builds, launches and frees the error, and returns the action that SELF_ERROR answered so the
// caller can act on it. The file name is optional.
uint16_t cv_waError(CvArea* area, uint16_t genCode, uint16_t subCode, const char* fileName, uint16_t osCode,
                    uint16_t flags, const char* operation) {
  CvItem* error = cv_errorBuild(2, nullptr, genCode, subCode, nullptr, operation, osCode, flags);
  if (fileName) cv_errorSetFileName(error, fileName);
  const uint16_t action = SELF_ERROR(area, error);
  cv_errorFree(error);
  return action;
}

void cv_rddFileName(const CvItem* name, const char* ext, char* out) {
  // A name holding a zero byte names no file (cv_itemGetCName): it gives the empty name.
  CvFName* parts = cv_fsFNameSplit(name && CV_IS_STRING(name) && cv_itemGetCName(name) ? cv_itemGetCPtr(name) : "");
  // The default extension applies when the name has none of its own. Just the pointer is stored,
  // so ext must stay valid until the merge.
  if (!parts->ext) parts->ext = ext;
  cv_fsFNameMerge(out, parts);
  cv_xfree(parts);
}

const char* cv_waTypeLetter(uint16_t type) {
  switch (type) {
    case ITEM_STRING: return "C";
    case ITEM_MEMO: return "M";
    case ITEM_DATE: return "D";
    case ITEM_LOGICAL: return "L";
    case ITEM_DOUBLE: return "N";
    default: return "U";
  }
}

// Accepts null, so an area that never had a condition can be released or given its first one
// without a test.
void cv_rddOrderCondFree(CvOrderCondInfo* condition) {
  if (!condition) return;
  if (condition->forText) cv_itemRelease(condition->forText);
  if (condition->forBlock) cv_itemRelease(condition->forBlock);
  cv_xfree(condition);
}

// A failed evaluation and a value that is not logical both count as false, so neither lets a
// record into a scope.
bool cv_waEvalTrue(CvArea* area, const CvItem* block) {
  if (SELF_EVALBLOCK(area, block) != CV_SUCCESS) return false;
  return CV_IS_LOGICAL(area->result) && cv_itemGetL(area->result);
}
