// Machine fixtures for native tests: start the machine (cv_vmInit(false)) before a test
// and shut it down (cv_vmShutdown()) after it, record the errors the machine raises,
// capture console output, and call functions by name.
//
//   class MyTest : public cvtest::MachineTest {};
//   TEST_F(MyTest, Something) {
//     cvasm::Module m; ... m.install();
//     cvtest::Item result = cvtest::call("NAME", {cvtest::Item::number(5)});
//     EXPECT_EQ(result.nl(), 10);
//     EXPECT_EQ(errors().count(), 0u);
//   }
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "vm/hooks.h"
#include "vm/item.h"
#include "vm/vmerror.h"

namespace cvtest {

// An owned item (cv_itemNew / cv_itemRelease). Must not outlive the machine.
class Item {
 public:
  Item();
  explicit Item(const CvItem* source);
  Item(const Item& other);
  Item(Item&& other) noexcept;
  Item& operator=(const Item& other);
  Item& operator=(Item&& other) noexcept;
  ~Item();

  static Item nil();
  static Item number(long value);
  static Item real(double value, int decimals = 2);
  static Item text(const std::string& value);
  static Item logical(bool value);
  static Item array(std::initializer_list<Item> elements);

  CvItem* get() const { return item_; }
  uint16_t type() const { return item_ ? item_->type : 0; }
  long nl() const;
  double nd() const;
  bool l() const;
  std::string c() const;
  uint32_t len() const;        // string or array length
  Item at(uint32_t index) const;  // array element (1-based), NIL outside

 private:
  CvItem* item_;
};

// One error that reached the error hooks.
struct RaisedError {
  bool substitutable = false;  // raised through the substitute path
  std::string subsystem;
  uint16_t genCode = 0;
  uint16_t subCode = 0;
  std::string description;  // empty when the request left it to the language table
  bool hasDescription = false;
  std::string operation;
  uint16_t flags = 0;
  std::vector<Item> args;
};

// Installs the error hooks for its lifetime; every launch is recorded and answered by
// onRaise (default: 0, carry on) or onSubst (default: no value).
class ErrorRecorder {
 public:
  ErrorRecorder();
  ~ErrorRecorder();
  size_t count() const { return errors.size(); }
  const RaisedError& last() const { return errors.back(); }
  void clear() { errors.clear(); }

  std::vector<RaisedError> errors;
  std::function<uint16_t(const RaisedError&)> onRaise;
  std::function<std::optional<Item>(const RaisedError&)> onSubst;

 private:
  CvHooks saved_;
};

// Captures what the machine writes to the console's error output and standard output.
class OutputCapture {
 public:
  OutputCapture();
  ~OutputCapture();
  std::string errorText;
  std::string outputText;

 private:
  CvHooks saved_;
};

// Pushes the function's symbol (found by name), NIL and copies of the arguments, calls
// cv_vmDo and returns a copy of the return item.
Item call(const char* name, std::initializer_list<Item> args = {});
// The same as a message send: the receiver, then cv_vmSend.
Item send(const Item& receiver, const char* message, std::initializer_list<Item> args = {});

void machineStart();
int machineStop();

// The fixture: the machine runs during each test, with an ErrorRecorder installed.
class MachineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  ErrorRecorder& errors() { return *recorder_; }

 private:
  ErrorRecorder* recorder_ = nullptr;
};

}  // namespace cvtest
