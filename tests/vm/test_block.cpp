// Codeblocks: detached locals shared between a function and its blocks, blocks that
// outlive their function, by-reference parameters captured at their variable, blocks
// inside blocks, release by count and by the collector, evaluation with missing
// parameters.

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

#include "vm/block.h"
#include "vm/gc.h"
#include "vm/item.h"
#include "vm/memory.h"
#include "vm/memvar.h"
#include "vm/pcode.h"
#include "vm/stack.h"
#include "vm/startup.h"
#include "vm/symbol.h"
#include "vm/vm.h"

namespace {

// Block code that is never run by the structural tests.
const uint8_t kEndBlock[] = {OP_PUSHNIL, OP_ENDBLOCK};

// Little-endian local numbers as they lie in OP_PUSHBLOCK.
std::vector<uint8_t> numbers(std::initializer_list<int16_t> list) {
  std::vector<uint8_t> bytes;
  for (int16_t n : list) {
    bytes.push_back(static_cast<uint8_t>(n & 0xFF));
    bytes.push_back(static_cast<uint8_t>((n >> 8) & 0xFF));
  }
  return bytes;
}

CvSymbol s_function{"BLOCKTEST", CV_FS_PUBLIC, {nullptr}, nullptr};

class Blocks : public ::testing::Test {
 protected:
  void SetUp() override {
    cv_vmInit(false);
    cells = cv_memvarCellsInUse();
    depth = cv_stackTopIndex();
  }
  void TearDown() override {
    for (CvItem* held : kept) cv_itemRelease(held);
    kept.clear();
    EXPECT_EQ(cv_memvarCellsInUse(), cells) << "detached cells leaked";
    cv_stackTrimTo(depth);
    cv_vmShutdown();
  }

  // Opens a frame of a function called with the given arguments and `locals` NIL locals.
  void open(CvFrameSave* save, std::vector<CvItem> args, int locals, const CvItem* self = nullptr) {
    cv_stackPushSymbol(&s_function);
    if (self) cv_stackPushItem(self);
    else cv_stackPushNil();
    for (CvItem& a : args) {
      cv_itemMove(cv_stackTop(), &a);
      cv_stackPush();
    }
    cv_frameEnter(save, static_cast<uint16_t>(args.size()));
    for (int i = 0; i < locals; ++i) cv_stackPushNil();
  }

  // Creates a block on the given local numbers in the current frame and keeps a holder.
  CvItem* block(std::initializer_list<int16_t> list, uint16_t params = 0) {
    const std::vector<uint8_t> bytes = numbers(list);
    CvBlockBody* body =
        cv_blockNew(kEndBlock, static_cast<uint16_t>(list.size()), bytes.data(), nullptr);
    cv_blockPush(body, params);
    CvItem* held = cv_itemNew(cv_stackFromTop(-1));
    cv_stackPop();
    kept.push_back(held);
    return held;
  }

  long local(const CvItem* b, int n) { return cv_itemGetNL(cv_blockLocal(b, n)); }

  uint32_t cells = 0;
  int32_t depth = 0;
  std::vector<CvItem*> kept;
};

TEST_F(Blocks, BlocksOutliveTheirFunctionAndShareTheVariable) {
  CvFrameSave save;
  CvItem ten{};
  cv_itemPutNL(&ten, 10);
  open(&save, {ten}, 1);
  CvItem* getter = block({1});
  CvItem* setter = block({1});
  // The frame's slot now refers to the shared cell: assigning it is seen by the blocks.
  ASSERT_EQ(cv_stackLocal(1)->type, ITEM_BYREF | ITEM_MEMVAR);
  cv_itemPutNL(cv_itemUnRef(cv_stackLocal(1)), 11);
  EXPECT_EQ(local(getter, 1), 11);
  cv_frameLeave(&save);

  // The function has returned; the setter's change reaches the getter.
  cv_itemPutNL(cv_blockLocal(setter, 1), 20);
  EXPECT_EQ(local(getter, 1), 20);
  EXPECT_EQ(getter->item.asBlock.value->locals[0].item.asLong.value, 1);  // arrays not shared
}

TEST_F(Blocks, ByReferenceParameterIsCapturedAtTheCallersVariable) {
  CvFrameSave outer, inner, later;
  open(&outer, {}, 1);
  cv_itemPutNL(cv_stackLocal(1), 5);
  // The callee receives @x: a reference to the caller's local 1.
  CvItem ref{};
  ref.type = ITEM_BYREF;
  ref.item.asRefer.base = &cv_stack.items;
  ref.item.asRefer.offset = cv_stackFrameIndex();
  ref.item.asRefer.index = 1;
  open(&inner, {ref}, 0);
  CvItem* b = block({1});
  cv_frameLeave(&inner);

  // Another call reuses the stack slots the callee had.
  CvItem junk{};
  cv_itemPutNL(&junk, 777);
  open(&later, {junk}, 2);
  cv_itemPutNL(cv_blockLocal(b, 1), 6);
  EXPECT_EQ(cv_itemGetNL(cv_stackLocal(1)), 777);
  cv_frameLeave(&later);

  EXPECT_EQ(cv_itemGetNL(cv_itemUnRef(cv_stackLocal(1))), 6);
  cv_itemPutNL(cv_itemUnRef(cv_stackLocal(1)), 7);
  EXPECT_EQ(local(b, 1), 7);
  cv_frameLeave(&outer);

  // The caller has returned as well; its slots go to the next call. The block keeps the
  // variable, not the slot.
  CvFrameSave reuse;
  CvItem junk2{};
  cv_itemPutNL(&junk2, 888);
  open(&reuse, {junk2}, 3);
  EXPECT_EQ(local(b, 1), 7);
  cv_itemPutNL(cv_blockLocal(b, 1), 8);
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(cv_itemGetNL(cv_stackLocal(n)), n == 1 ? 888 : 0) << "slot " << n;
  cv_frameLeave(&reuse);
}

TEST_F(Blocks, ReferenceHeldInACellIsFollowedToTheVariable) {
  // A PARAMETERS private received @x (its cell holds a reference to the caller's
  // local); a block made on @private must keep x itself, which outlives both.
  CvFrameSave outer, inner, reuse;
  open(&outer, {}, 1);
  cv_itemPutNL(cv_stackLocal(1), 5);
  CvItem stackRef{};
  stackRef.type = ITEM_BYREF;
  stackRef.item.asRefer.base = &cv_stack.items;
  stackRef.item.asRefer.offset = cv_stackFrameIndex();
  stackRef.item.asRefer.index = 1;
  const uint32_t privates = cv_memvarPrivatesBase();
  CvSymbol* name = cv_dynsymGet("BLOCKPARAM")->symbol;
  cv_memvarNewParameter(name, &stackRef);  // PARAMETERS keeps the reference
  CvItem cellRef{};
  cv_memvarGetRefer(&cellRef, name);
  open(&inner, {cellRef}, 0);
  CvItem* b = block({1});
  cv_frameLeave(&inner);
  cv_memvarSetPrivatesBase(privates);
  cv_frameLeave(&outer);

  CvItem junk{};
  cv_itemPutNL(&junk, 999);
  open(&reuse, {junk}, 2);
  EXPECT_EQ(local(b, 1), 5);
  cv_itemPutNL(cv_blockLocal(b, 1), 6);
  EXPECT_EQ(local(b, 1), 6);
  EXPECT_EQ(cv_itemGetNL(cv_stackLocal(1)), 999);
  cv_frameLeave(&reuse);
}

TEST_F(Blocks, BlockInsideABlockReachesTheOuterVariables) {
  CvFrameSave function, evaluation;
  open(&function, {}, 1);
  cv_itemPutNL(cv_stackLocal(1), 1);
  CvItem* outer = block({1});
  cv_frameLeave(&function);

  // While the outer block runs (it is the frame's self), blocks made there share its
  // detached locals: by sharing the array, or by a negative number in the list.
  CvItem param{};
  cv_itemPutNL(&param, 50);
  open(&evaluation, {param}, 0, outer);
  CvItem* sharing = block({});
  CvItem* naming = block({-1, 1});
  cv_frameLeave(&evaluation);

  cv_itemPutNL(cv_blockLocal(sharing, 1), 2);
  EXPECT_EQ(local(outer, 1), 2);
  cv_itemPutNL(cv_blockLocal(naming, 1), 3);
  EXPECT_EQ(local(outer, 1), 3);
  EXPECT_EQ(local(sharing, 1), 3);
  EXPECT_EQ(local(naming, 2), 50);  // the outer block's parameter, detached for the inner block
  EXPECT_EQ(outer->item.asBlock.value->locals[0].item.asLong.value, 2);  // shared by two bodies
  // Out-of-range numbers never address outside the array.
  EXPECT_TRUE(CV_IS_NIL(cv_blockLocal(outer, 2)));
  EXPECT_TRUE(CV_IS_NIL(cv_blockLocal(outer, 0)));
}

TEST_F(Blocks, ReleaseFreesCellsArraysAndMacroCode) {
  const long blocksBefore = cv_xstats().blocks;
  {
    CvFrameSave save;
    open(&save, {}, 2);
    cv_itemPutC(cv_stackLocal(1), "text");
    CvItem* b = block({1, 2});
    CvItem copy{};
    cv_itemCopy(&copy, b);
    EXPECT_EQ(b->item.asBlock.value->references, 2u);
    cv_itemClear(&copy);
    EXPECT_EQ(b->item.asBlock.value->references, 1u);
    cv_frameLeave(&save);
  }
  const uint8_t code[] = {OP_PUSHNIL, OP_ENDBLOCK};
  CvBlockBody* macro = cv_blockNewMacro(code, sizeof code);
  EXPECT_TRUE(macro->ownsCode);
  EXPECT_NE(macro->code, code);
  EXPECT_EQ(std::memcmp(macro->code, code, sizeof code), 0);
  cv_blockPush(macro, 0);
  cv_stackPop();
  for (CvItem* held : kept) cv_itemRelease(held);
  kept.clear();
  EXPECT_EQ(cv_memvarCellsInUse(), cells);
  EXPECT_EQ(cv_xstats().blocks, blocksBefore);
}

TEST_F(Blocks, CollectorReleasesABlockThatHoldsItself) {
  CvFrameSave save;
  open(&save, {}, 1);
  CvItem* b = block({1});
  // local 1 := the block: the block's own detached local now holds it.
  cv_itemCopy(cv_itemUnRef(cv_stackLocal(1)), b);
  cv_frameLeave(&save);
  for (CvItem* held : kept) cv_itemRelease(held);
  kept.clear();
  EXPECT_EQ(cv_memvarCellsInUse(), cells + 1);  // unreachable, kept alive by the cycle
  cv_gcCollectAll();
  EXPECT_EQ(cv_memvarCellsInUse(), cells);
}

TEST_F(Blocks, CollectorKeepsWhatLiveBlocksReach) {
  CvFrameSave save;
  open(&save, {}, 1);
  cv_itemPutC(cv_stackLocal(1), "kept alive");
  CvItem* b = block({1});
  cv_frameLeave(&save);
  cv_gcCollectAll();
  EXPECT_STREQ(cv_itemGetCPtr(cv_blockLocal(b, 1)), "kept alive");
}

// ---------------------------------------------------------------- evaluation

// Pcode of a function run in a frame opened by the test (no symbols needed).
struct Code {
  std::vector<uint8_t> bytes;
  Code& op(uint8_t o) { bytes.push_back(o); return *this; }
  Code& u8(uint8_t v) { bytes.push_back(v); return *this; }
  Code& u16(uint16_t v) { bytes.push_back(v & 0xFF); bytes.push_back(v >> 8); return *this; }
  // OP_PUSHBLOCK with its whole size computed from the body.
  Code& pushBlock(uint16_t params, std::initializer_list<int16_t> refs, const std::vector<uint8_t>& body) {
    op(OP_PUSHBLOCK).u16(static_cast<uint16_t>(7 + 2 * refs.size() + body.size())).u16(params);
    u16(static_cast<uint16_t>(refs.size()));
    for (int16_t r : refs) u16(static_cast<uint16_t>(r));
    bytes.insert(bytes.end(), body.begin(), body.end());
    return *this;
  }
};

TEST_F(Blocks, EvaluationWithMissingAndExtraParameters) {
  // {|a, b| b}
  const uint8_t code[] = {OP_PUSHLOCALNEAR, 2, OP_ENDBLOCK};
  cv_blockPush(cv_blockNew(code, 0, nullptr, nullptr), 2);
  CvItem* b = cv_itemNew(cv_stackFromTop(-1));
  cv_stackPop();
  CvItem one{}, two{}, three{};
  cv_itemPutNI(&one, 1);
  cv_itemPutNI(&two, 2);
  cv_itemPutNI(&three, 3);
  EXPECT_TRUE(CV_IS_NIL(cv_vmEvalBlockV(b, 1, &one)));
  EXPECT_EQ(cv_itemGetNI(cv_vmEvalBlockV(b, 3, &one, &two, &three)), 2);
  EXPECT_EQ(cv_stackTopIndex(), depth);
  cv_itemRelease(b);
}

TEST_F(Blocks, PcodeFunctionReturnsGetterAndSetterSharingALocal) {
  // FUNCTION MAKER(): LOCAL x := 10; RETURN { {|| x}, {|v| x := v} }
  std::vector<uint8_t> getter = {OP_PUSHLOCALNEAR, 0xFF, OP_ENDBLOCK};
  std::vector<uint8_t> setter = {OP_PUSHLOCALNEAR, 1, OP_POPLOCALNEAR, 0xFF, OP_PUSHLOCALNEAR, 0xFF, OP_ENDBLOCK};
  Code maker;
  maker.op(OP_FRAME).u8(1).u8(0);
  maker.op(OP_PUSHBYTE).u8(10).op(OP_POPLOCALNEAR).u8(1);
  maker.pushBlock(0, {1}, getter);
  maker.pushBlock(1, {1}, setter);
  maker.op(OP_ARRAYGEN).u16(2).op(OP_RETVALUE).op(OP_ENDPROC);

  CvFrameSave save;
  open(&save, {}, 0);
  cv_vmExecute(maker.bytes.data(), nullptr);
  CvItem* pair = cv_itemNew(cv_stackReturn());
  cv_frameLeave(&save);
  cv_itemClear(cv_stackReturn());
  ASSERT_TRUE(CV_IS_ARRAY(pair));
  CvItem* get = cv_itemArrayGet(pair, 1);
  CvItem* set = cv_itemArrayGet(pair, 2);

  EXPECT_EQ(cv_itemGetNI(cv_vmEvalBlock(get)), 10);
  CvItem v{};
  cv_itemPutNI(&v, 42);
  EXPECT_EQ(cv_itemGetNI(cv_vmEvalBlockV(set, 1, &v)), 42);
  EXPECT_EQ(cv_itemGetNI(cv_vmEvalBlock(get)), 42);
  EXPECT_EQ(cv_stackTopIndex(), depth);

  cv_itemRelease(get);
  cv_itemRelease(set);
  cv_itemRelease(pair);
  cv_itemClear(cv_stackReturn());
}

TEST_F(Blocks, NestedBlockSharesTheOuterBlocksVariableWhenRun) {
  // LOCAL x := 1; b := {|| {|v| x := v} }; inner := Eval(b); Eval(inner, 5); x == 5
  std::vector<uint8_t> inner = {OP_PUSHLOCALNEAR, 1, OP_POPLOCALNEAR, 0xFF, OP_PUSHLOCALNEAR, 0xFF, OP_ENDBLOCK};
  Code innerPush;
  innerPush.pushBlock(1, {-1}, inner);
  std::vector<uint8_t> outer = innerPush.bytes;
  outer.push_back(OP_ENDBLOCK);
  Code maker;
  maker.op(OP_FRAME).u8(1).u8(0);
  maker.op(OP_ONE).op(OP_POPLOCALNEAR).u8(1);
  maker.pushBlock(0, {1}, outer);
  maker.op(OP_RETVALUE).op(OP_ENDPROC);

  CvFrameSave save;
  open(&save, {}, 0);
  cv_vmExecute(maker.bytes.data(), nullptr);
  CvItem* b = cv_itemNew(cv_stackReturn());
  CvItem* made = cv_itemNew(cv_vmEvalBlock(b));
  ASSERT_TRUE(CV_IS_BLOCK(made));
  CvItem five{};
  cv_itemPutNI(&five, 5);
  cv_vmEvalBlockV(made, 1, &five);
  EXPECT_EQ(cv_itemGetNI(cv_itemUnRef(cv_stackLocal(1))), 5);  // the function's own x
  cv_frameLeave(&save);
  EXPECT_EQ(cv_itemGetNI(cv_blockLocal(b, 1)), 5);
  cv_itemRelease(made);
  cv_itemRelease(b);
  cv_itemClear(cv_stackReturn());
}

}  // namespace
