// The evaluation stack: growth keeps references to locals valid; frames; underflow.

#include <gtest/gtest.h>

#include "vm/item.h"
#include "vm/stack.h"
#include "vm/symbol.h"

namespace {

class Stack : public testing::Test {
 protected:
  void SetUp() override { cv_stackInit(); }
  void TearDown() override {
    cv_stackTrimTo(0);
    cv_stackRelease();
  }
};

TEST_F(Stack, GrowsBy20AndReferencesSurvive) {
  EXPECT_EQ(cv_stack.allocated, 200u);
  cv_itemPutNI(cv_stackTop(), 42);
  cv_stackPush();
  // A reference to local slot 0 taken before the growth, in the local-of-a-frame form.
  CvItem ref{};
  ref.type = ITEM_BYREF;
  ref.item.asRefer.base = &cv_stack.items;
  ref.item.asRefer.offset = 0;
  ref.item.asRefer.index = 0;
  CvItem* before = cv_itemUnRef(&ref);
  for (int i = 1; i < 199; ++i) cv_stackPushNil();
  EXPECT_EQ(cv_stack.allocated, 200u);
  cv_stackPushNil();  // the 200th value
  EXPECT_EQ(cv_stack.allocated, 220u);
  CvItem* after = cv_itemUnRef(&ref);
  EXPECT_EQ(after, before);  // slots are separate cells: the address is stable
  EXPECT_EQ(cv_itemGetNI(after), 42);
  EXPECT_EQ(cv_stackTop()->type, ITEM_NIL);
}

TEST_F(Stack, FrameEnterAndLeave) {
  static CvSymbol sym = {"F", CV_FS_PUBLIC, {nullptr}, nullptr};
  cv_stackPushNil();  // something of the caller's
  cv_stackPushSymbol(&sym);
  cv_stackPushNil();
  cv_itemPutNI(cv_stackTop(), 7);
  cv_stackPush();
  CvFrameSave save{};
  CvItem* frame = cv_frameEnter(&save, 1);
  EXPECT_EQ(frame, cv_stackFrameItem());
  EXPECT_EQ(frame->item.asSymbol.paramcnt, 1);
  EXPECT_EQ(cv_itemGetNI(cv_stackLocal(1)), 7);
  EXPECT_EQ(cv_stackBaseIndex(), 1);
  cv_frameLeave(&save);
  EXPECT_EQ(cv_stackBaseIndex(), 0);
  EXPECT_EQ(cv_stackTopIndex(), 1);  // the symbol slot is the caller's free top again
}

TEST_F(Stack, UnderflowIsFatal) {
  EXPECT_EXIT(cv_stackPop(), testing::ExitedWithCode(1), "Unrecoverable error 9019: Stack underflow");
  EXPECT_EXIT(cv_stackFromTop(0), testing::ExitedWithCode(1), "9019");
  EXPECT_EXIT(cv_stackLocal(0), testing::ExitedWithCode(1), "9019");
}

TEST_F(Stack, NonSymbolFrameIsFatalWithDump) {
  cv_stackPushNil();
  cv_stackPushNil();
  CvFrameSave save{};
  EXPECT_EXIT(cv_frameEnter(&save, 0), testing::ExitedWithCode(1),
              "Unrecoverable error 9015: Symbol item expected from cv_vmDo\\(\\)");
}

}  // namespace
