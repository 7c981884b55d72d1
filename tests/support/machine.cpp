// Machine fixtures for native tests.

#include "tests/support/machine.h"

#include <utility>

#include "vm/array.h"
#include "vm/stack.h"
#include "vm/startup.h"
#include "vm/symbol.h"
#include "vm/vm.h"

namespace cvtest {

// ---------------------------------------------------------------- Item

Item::Item() : item_(cv_itemNew(nullptr)) {}
// cv_itemUnRef takes a non-const pointer, so the cast only drops const. A null source gives the
// same NIL item as the default constructor.
Item::Item(const CvItem* source) : item_(cv_itemNew(source ? cv_itemUnRef(const_cast<CvItem*>(source)) : nullptr)) {}
Item::Item(const Item& other) : item_(cv_itemNew(other.item_)) {}
// The moved-from Item is left with a null item_, which the destructor and both assignments check
// for.
Item::Item(Item&& other) noexcept : item_(std::exchange(other.item_, nullptr)) {}
Item& Item::operator=(const Item& other) {
  if (this != &other) {
    // A moved-from target has no item any more, so it gets a new one before the copy writes into
    // it.
    if (!item_) item_ = cv_itemNew(nullptr);
    cv_itemCopy(item_, other.item_);
  }
  return *this;
}
Item& Item::operator=(Item&& other) noexcept {
  if (this != &other) {
    // The old item is released before the new pointer is taken. Without the self check, a
    // self-move would keep a pointer it had just released.
    if (item_) cv_itemRelease(item_);
    item_ = std::exchange(other.item_, nullptr);
  }
  return *this;
}
Item::~Item() {
  if (item_) cv_itemRelease(item_);
}

Item Item::nil() { return Item(); }
Item Item::number(long value) {
  Item out;
  cv_itemPutNL(out.item_, value);
  return out;
}
Item Item::real(double value, int decimals) {
  Item out;
  cv_itemPutNDLen(out.item_, value, 0, decimals);
  return out;
}
Item Item::text(const std::string& value) {
  Item out;
  cv_itemPutCL(out.item_, value.data(), static_cast<uint32_t>(value.size()));
  return out;
}
Item Item::logical(bool value) {
  Item out;
  cv_itemPutL(out.item_, value);
  return out;
}
Item Item::array(std::initializer_list<Item> elements) {
  Item out;
  cv_arrayNew(out.item_, static_cast<uint32_t>(elements.size()));
  uint32_t i = 1;
  for (const Item& e : elements) cv_arraySet(out.item_, i++, e.get());
  return out;
}

long Item::nl() const { return cv_itemGetNL(item_); }
double Item::nd() const { return cv_itemGetND(item_); }
bool Item::l() const { return cv_itemGetL(item_); }
std::string Item::c() const {
  return CV_IS_STRING(item_) ? std::string(item_->item.asString.value, item_->item.asString.length) : std::string();
}
uint32_t Item::len() const { return cv_itemSize(item_); }
Item Item::at(uint32_t index) const {
  Item out;
  if (CV_IS_ARRAY(item_)) {
    CvArrayBody* body = item_->item.asArray.value;
    // index is 1-based and items is 0-based: with length 3, index 3 reads items[2], while 0 and 4
    // leave out as NIL.
    if (index >= 1 && index <= body->length) cv_itemCopy(out.item_, &body->items[index - 1]);
  }
  return out;
}

// ---------------------------------------------------------------- errors

namespace {

// The hook functions receive only the request, so they find their recorder here. It is one
// pointer, so only one recorder may be live at a time.
ErrorRecorder* s_recorder = nullptr;

RaisedError record(const CvErrorRequest& request, bool substitutable) {
  RaisedError e;
  e.substitutable = substitutable;
  e.subsystem = request.subsystem ? request.subsystem : "BASE";
  e.genCode = request.genCode;
  e.subCode = request.subCode;
  // description turns null into an empty string, so this flag keeps the two cases apart.
  e.hasDescription = request.description != nullptr;
  e.description = request.description ? request.description : "";
  e.operation = request.operation ? request.operation : "";
  e.flags = request.flags;
  for (uint32_t i = 0; i < request.argCount; ++i) e.args.emplace_back(request.args[i]);
  return e;
}

uint16_t recordRaise(const CvErrorRequest& request) {
  // The error is stored first, so onRaise sees the recorded entry and count() already includes it.
  s_recorder->errors.push_back(record(request, false));
  return s_recorder->onRaise ? s_recorder->onRaise(s_recorder->errors.back()) : 0;
}

CvItem* recordSubst(const CvErrorRequest& request) {
  s_recorder->errors.push_back(record(request, true));
  if (!s_recorder->onSubst) return nullptr;
  std::optional<Item> value = s_recorder->onSubst(s_recorder->errors.back());
  // A missing onSubst and an empty optional both end as null, meaning no substitute value.
  return value ? cv_itemNew(value->get()) : nullptr;
}

OutputCapture* s_capture = nullptr;

}  // namespace

ErrorRecorder::ErrorRecorder() : saved_(cv_hooks) {
  s_recorder = this;
  cv_hooks.errorRaise = recordRaise;
  cv_hooks.errorRaiseSubst = recordSubst;
}

ErrorRecorder::~ErrorRecorder() {
  // Only the two hooks set by the constructor go back, so output hooks installed in the meantime
  // stay in place.
  cv_hooks.errorRaise = saved_.errorRaise;
  cv_hooks.errorRaiseSubst = saved_.errorRaiseSubst;
  s_recorder = nullptr;
}

OutputCapture::OutputCapture() : saved_(cv_hooks) {
  s_capture = this;
  cv_hooks.errorOutput = [](const char* text, size_t length) { s_capture->errorText.append(text, length); };
  cv_hooks.standardOutput = [](const char* text, size_t length) { s_capture->outputText.append(text, length); };
}

OutputCapture::~OutputCapture() {
  cv_hooks.errorOutput = saved_.errorOutput;
  cv_hooks.standardOutput = saved_.standardOutput;
  s_capture = nullptr;
}

// ---------------------------------------------------------------- calls

Item call(const char* name, std::initializer_list<Item> args) {
  CvDynSymbol* dynsym = cv_dynsymGet(name);
  cv_stackPushSymbol(dynsym->symbol);
  cv_stackPushNil();
  for (const Item& a : args) cv_stackPushItem(a.get());
  // Clearing the return item first means that a function which sets no result gives NIL, not the
  // value of an earlier call.
  cv_itemClear(cv_stackReturn());
  // The count covers the arguments alone: call("F", {Item::number(5)}) pushes three items but
  // passes 1.
  cv_vmDo(static_cast<uint16_t>(args.size()));
  return Item(cv_stackReturn());
}

Item send(const Item& receiver, const char* message, std::initializer_list<Item> args) {
  CvDynSymbol* dynsym = cv_dynsymGet(message);
  cv_stackPushSymbol(dynsym->symbol);
  // The receiver takes the slot that call() fills with NIL.
  cv_stackPushItem(receiver.get());
  for (const Item& a : args) cv_stackPushItem(a.get());
  cv_itemClear(cv_stackReturn());
  cv_vmSend(static_cast<uint16_t>(args.size()));
  return Item(cv_stackReturn());
}

// ---------------------------------------------------------------- machine

void machineStart() { cv_vmInit(false); }

int machineStop() {
  const int code = cv_vmShutdown();
  // Resetting the start symbol keeps one test's choice from reaching the next start.
  cv_vmSetStartSymbol(nullptr);
  return code;
}

void MachineTest::SetUp() {
  machineStart();
  recorder_ = new ErrorRecorder();
}

void MachineTest::TearDown() {
  // The recorder goes before the machine stops, because its recorded arguments are Items and must
  // not outlive the machine.
  delete recorder_;
  recorder_ = nullptr;
  machineStop();
}

}  // namespace cvtest
