// The syntax tree of a module: expression nodes (the kinds and their order are those of
// the macro compiler's tree, so the same reductions and code apply), statements,
// functions and the module's file-wide declarations.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace cvc {

// Expression kinds. 0..51 follow the macro compiler's numbering (binary priorities and
// the "kind 22 or lower" rule depend on it); ArrayDim is the compiler's own.
enum class NK : uint8_t {
  Empty, Nil, Num, Str, Block, Logical, Self, Array, VarRef, FuncRef, IIf, List, ArgList,
  Index, Macro, Call, AliasVar, AliasExpr, Send, FuncName, Alias, RtVar, Var,
  PostInc, PostDec, Assign, PlusEq, MinusEq, MultEq, DivEq, ModEq, PowEq,
  Or, And, Not, Eq, ExactEq, Lt, Gt, Le, Ge, Ne, In, Plus, Minus, Mult, Div, Mod, Pow,
  Neg, PreInc, PreDec,
  ArrayDim,  // LOCAL a[ n, m ]: the sizes in list
};

// How an alias is written.
enum class AliasKind : uint8_t { Name, Number, Macro, Paren };
// How a macro node is written.
enum class MacroKind : uint8_t { Var, Text, Expr };

struct Node {
  NK kind = NK::Empty;
  int file = 0, line = 0;
  // numbers
  bool isInt = true;
  int32_t ival = 0;
  double dval = 0;
  uint8_t width = 0, decimals = 0;
  // logicals
  bool lval = false;
  // strings: the content; names (variables, functions, messages, aliases): upper case
  std::string str;
  std::vector<Node*> list;          // array elements, lists, arguments, IIF parts, block body
  std::vector<std::string> params;  // block parameters (upper case)
  Node* a = nullptr;                // left, target, base, object, called name, alias, operand
  Node* b = nullptr;                // right, value, index, arguments, variable, expression list
  AliasKind aliasKind = AliasKind::Name;
  MacroKind macroKind = MacroKind::Var;
  bool sendHasArgs = false;
  bool doArgument = false;          // VarRef made from a plain DO ... WITH argument
};

enum class SK : uint8_t { Expr, If, DoWhile, For, DoCase, Seq, Return, Exit, Loop, Memvar };

struct Stmt;
using StmtList = std::vector<Stmt*>;

struct Branch {
  Node* cond = nullptr;  // none for ELSE / OTHERWISE
  int line = 0;
  StmtList body;
};

struct Stmt {
  SK kind = SK::Expr;
  int file = 0, line = 0;
  Node* expr = nullptr;            // Expr, Return value, DoWhile condition
  std::vector<Branch> branches;    // If, DoCase
  StmtList body;                   // DoWhile, For, Seq
  // FOR
  Node* forVar = nullptr;
  Node* forStart = nullptr;
  Node* forEnd = nullptr;
  Node* forStep = nullptr;
  int nextLine = 0;                // line of ENDDO / NEXT
  // BEGIN SEQUENCE
  bool hasRecover = false;
  int recoverLine = 0;
  Node* recoverVar = nullptr;
  StmtList recover;
  // PRIVATE / PUBLIC: names (upper case) and their initial values
  bool isPublic = false;
  std::vector<std::pair<std::string, Node*>> vars;
};

enum class VarKind : uint8_t { Local, Static, Memvar, Field };

struct FieldDecl {
  std::string alias;  // upper case; empty for the current area
};

struct StaticInit {
  int index = 0;        // 1-based static number in the module
  Node* value = nullptr;
  int file = 0, line = 0;
  const struct Function* owner = nullptr;  // the function of a function static, else null
};

struct Function {
  std::string name;  // upper case
  uint8_t scope = 0; // scope bits except FIRST, which the generator decides
  bool isProcedure = false;
  bool isMethod = false;  // Self is the frame's self
  bool isClass = false;   // the class function the compiler writes for a CLASS
  int file = 0, line = 0;
  std::vector<std::string> params;   // declared parameters (upper case)
  std::vector<std::string> locals;   // declared locals (upper case), after the parameters
  int parameterCount = 0;            // PARAMETERS: the frame's parameter count
  std::vector<std::pair<std::string, int>> parameters;  // PARAMETERS names and numbers
  std::map<std::string, int> statics;                    // name -> module static number
  std::set<std::string> memvars;
  std::vector<std::string> memvarOrder;  // MEMVAR names in declaration order
  std::map<std::string, FieldDecl> fields;
  StmtList body;
};

struct Module {
  std::string name;  // upper-case base name of the source file
  std::map<std::string, int> statics;  // file-wide statics
  std::set<std::string> memvars;
  std::vector<std::string> memvarOrder;
  std::map<std::string, FieldDecl> fields;
  int staticCount = 0;
  std::vector<StaticInit> staticInits;
  std::vector<std::unique_ptr<Function>> functions;
  std::set<std::string> defined;  // names of the functions the module defines

  std::deque<Node> nodes;  // storage of every node
  std::deque<Stmt> stmts;
  Node* node(NK kind, int file, int line) {
    nodes.emplace_back();
    Node* n = &nodes.back();
    n->kind = kind;
    n->file = file;
    n->line = line;
    return n;
  }
  Stmt* stmt(SK kind, int file, int line) {
    stmts.emplace_back();
    Stmt* s = &stmts.back();
    s->kind = kind;
    s->file = file;
    s->line = line;
    return s;
  }
};

}  // namespace cvc
