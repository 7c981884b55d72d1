// The expression tree of one macro compilation. Nodes are allocated through the memory
// manager and chained on their context, which releases them all when the parse ends,
// whether it succeeded or not.
#pragma once

#include <cstdint>

#include "macro/context.h"

// Node kinds, numbered as the tree defines them.
enum class CvMacroKind : uint8_t {
  Empty = 0,
  Nil,
  Numeric,
  String,
  Block,
  Logical,
  Self,
  Array,
  VarRef,
  FuncRef,
  Iif,
  List,
  ArgList,
  Index,
  Macro,
  Call,
  AliasVar,
  AliasExpr,
  Send,
  FuncName,
  Alias,
  RtVar,
  Variable,
  PostInc,
  PostDec,
  Assign,
  PlusEq,
  MinusEq,
  MultEq,
  DivEq,
  ModEq,
  ExpEq,
  Or,
  And,
  Not,
  Equal,
  ExactEqual,
  Less,
  Greater,
  LessEqual,
  GreaterEqual,
  NotEqual,
  InString,
  Plus,
  Minus,
  Mult,
  Divide,
  Modulus,
  Power,
  Negate,
  PreInc,
  PreDec,
};

// Width or decimals byte of a folded double that the machine computes when it pushes it.
constexpr uint8_t CV_MACRO_COMPUTED = 255;

struct CvMacroNode {
  CvMacroKind kind;
  uint8_t valueType;       // hint: 'N', 'C', 'L', 'B', 'A', 'U' ...
  uint32_t refs;
  CvMacroNode* next;       // next element when the node is in a list
  CvMacroNode* arenaNext;  // every node of the compilation

  // Operands: binary left/right; unary and increments use left; assignment target/value
  // are left/right; index base/index are left/right; send object is left; aliased forms
  // have the alias in left and the variable or expression in right; a macro holds its
  // parenthesised expression in left; a call has its function name in left and the
  // argument list in right.
  CvMacroNode* left;
  CvMacroNode* right;
  // Element list (array, lists, inline-if branches, codeblock expressions, send
  // arguments) and its count.
  CvMacroNode* list;
  CvMacroNode* tail;  // last element of list (appends are constant time)
  uint32_t count;
  // Codeblock parameter names (variable nodes).
  CvMacroNode* params;
  uint32_t paramCount;

  // Names and string texts. Owned by the node (freed with it).
  char* text;
  uint32_t length;

  // Numbers and logicals.
  bool isDouble;
  int32_t integer;
  double real;
  uint8_t width;
  uint8_t decimals;
  bool logical;

  bool hasArgs;  // a send with an argument list (a method call)
};

CvMacroNode* cv_macroNodeNew(CvMacro* macro, CvMacroKind kind);
// Takes ownership of text (a cv_xgrab'd buffer of length + 1).
CvMacroNode* cv_macroNodeText(CvMacro* macro, CvMacroKind kind, char* text, uint32_t length);
CvMacroNode* cv_macroNodeCopyText(CvMacro* macro, CvMacroKind kind, const char* text, uint32_t length);
CvMacroNode* cv_macroNodeInteger(CvMacro* macro, int32_t value);
CvMacroNode* cv_macroNodeDouble(CvMacro* macro, double value, uint8_t width, uint8_t decimals);
CvMacroNode* cv_macroNodeLogical(CvMacro* macro, bool value);
// Appends element to the node's list.
void cv_macroNodeAppend(CvMacroNode* node, CvMacroNode* element);
void cv_macroNodeFreeAll(CvMacro* macro);

// Binary priority: 32 .OR., 33 .AND., 35 relational, 43 + -, 45 * / %, 48 ^,
// 0 assignments, 1 anything else.
int cv_macroPriority(CvMacroKind kind);
inline bool cv_macroIsCompound(CvMacroKind k) { return k >= CvMacroKind::PlusEq && k <= CvMacroKind::ExpEq; }
inline bool cv_macroIsBinary(CvMacroKind k) { return k >= CvMacroKind::Or && k <= CvMacroKind::Power && k != CvMacroKind::Not; }
inline bool cv_macroIsRelational(CvMacroKind k) { return k >= CvMacroKind::Equal && k <= CvMacroKind::InString; }
