// Expression nodes: creation and the release of all nodes of a compilation.

#include "macro/tree.h"

#include <cstring>

#include "vm/memory.h"

// The zero fill leaves links, text and counts empty, so the creators below set only the fields
// their kind needs. The node belongs to the macro's chain and must not be freed on its own.
CvMacroNode* cv_macroNodeNew(CvMacro* macro, CvMacroKind kind) {
  auto* node = static_cast<CvMacroNode*>(cv_xgrab(sizeof(CvMacroNode)));
  std::memset(static_cast<void*>(node), 0, sizeof(CvMacroNode));
  node->kind = kind;
  node->refs = 1;
  node->valueType = 'U';
  // This chain is separate from next, so a node can sit in an element list and still be released
  // exactly once.
  node->arenaNext = macro->nodes;
  macro->nodes = node;
  return node;
}

// The text ends up in cv_xfree, so a literal or a borrowed pointer must go through
// cv_macroNodeCopyText instead.
CvMacroNode* cv_macroNodeText(CvMacro* macro, CvMacroKind kind, char* text, uint32_t length) {
  CvMacroNode* node = cv_macroNodeNew(macro, kind);
  node->text = text;
  node->length = length;
  if (kind == CvMacroKind::String) node->valueType = 'C';
  return node;
}

CvMacroNode* cv_macroNodeCopyText(CvMacro* macro, CvMacroKind kind, const char* text, uint32_t length) {
  return cv_macroNodeText(macro, kind, cv_xstrdup(text, length), length);
}

CvMacroNode* cv_macroNodeInteger(CvMacro* macro, int32_t value) {
  CvMacroNode* node = cv_macroNodeNew(macro, CvMacroKind::Numeric);
  node->integer = value;
  node->valueType = 'N';
  return node;
}

CvMacroNode* cv_macroNodeDouble(CvMacro* macro, double value, uint8_t width, uint8_t decimals) {
  CvMacroNode* node = cv_macroNodeNew(macro, CvMacroKind::Numeric);
  node->isDouble = true;
  node->real = value;
  node->width = width;
  node->decimals = decimals;
  node->valueType = 'N';
  return node;
}

CvMacroNode* cv_macroNodeLogical(CvMacro* macro, bool value) {
  CvMacroNode* node = cv_macroNodeNew(macro, CvMacroKind::Logical);
  node->logical = value;
  node->valueType = 'L';
  return node;
}

// An element can be in one list only, because its next link is overwritten here. Appending a then
// b gives list = a, a->next = b, tail = b, count = 2.
void cv_macroNodeAppend(CvMacroNode* node, CvMacroNode* element) {
  element->next = nullptr;
  if (node->list && node->tail)
    node->tail->next = element;
  else
    node->list = element;
  node->tail = element;
  ++node->count;
}

// Walks the creation chain rather than the tree, so nodes never attached to a parent are released
// too; refs is not consulted.
void cv_macroNodeFreeAll(CvMacro* macro) {
  CvMacroNode* node = macro->nodes;
  while (node) {
    // Read before the node is freed, as the link lives inside it.
    CvMacroNode* next = node->arenaNext;
    if (node->text) cv_xfree(node->text);
    cv_xfree(node);
    node = next;
  }
  macro->nodes = nullptr;
}

int cv_macroPriority(CvMacroKind kind) {
  switch (kind) {
    case CvMacroKind::Or: return 32;
    case CvMacroKind::And: return 33;
    case CvMacroKind::Equal: case CvMacroKind::ExactEqual: case CvMacroKind::Less:
    case CvMacroKind::Greater: case CvMacroKind::LessEqual: case CvMacroKind::GreaterEqual:
    case CvMacroKind::NotEqual: case CvMacroKind::InString:
      return 35;
    case CvMacroKind::Plus: case CvMacroKind::Minus: return 43;
    case CvMacroKind::Mult: case CvMacroKind::Divide: case CvMacroKind::Modulus: return 45;
    case CvMacroKind::Power: return 48;
    case CvMacroKind::Assign: case CvMacroKind::PlusEq: case CvMacroKind::MinusEq:
    case CvMacroKind::MultEq: case CvMacroKind::DivEq: case CvMacroKind::ModEq:
    case CvMacroKind::ExpEq:
      return 0;
    // Unary kinds such as Not and Negate land here, above assignments (0) but below every binary
    // operator (32 and up).
    default: return 1;
  }
}
