#pragma once
// The engine's small regular-expression engine. Patterns are compiled into a node array and
// matched anchored at a position, greedily and without backtracking: a repeat never gives
// characters back, and the first alternative branch that matches wins.
#include <csetjmp>

#include "platform/types.h"

struct tagTRexNode {
  s32 type;   // a character code (below 256) or one of TRex's operator kinds
  s32 left;   // node index or data, -1 for none
  s32 right;  // node index or data, -1 for none
  s32 next;   // the following element of a sequence, -1 for none
};

struct TRex {
  // Operator kinds; every code below 256 is a literal character.
  enum {
    OP_REPEAT = 256,  // left: element; right: minimum << 16 | maximum (65535 = unbounded)
    OP_OR,            // left, right: first nodes of the two branches
    OP_GROUP,         // left: first node of the sequence
    OP_DOT,           // any one character
    OP_CLASS,         // left: first member
    OP_NCLASS,        // left: first member
    OP_SHORTHAND,     // left: the class letter
    OP_RANGE,         // left, right: first and last character
    OP_EOL,           // end anchor
    OP_BOL,           // start anchor
    OP_WORDBOUNDARY,  // left: 'b' or 'B'
  };
  static constexpr s32 UNBOUNDED = 0xFFFF;

  const char* eol;          // end of the text being matched
  const char* bol;          // start of the text being matched
  const char* parse;        // compilation cursor in the pattern
  s32 first;                // root node
  tagTRexNode* nodes;
  s32 allocated;
  s32 used;
  const char** error;       // where compilation reports its message
  std::jmp_buf* recovery;   // leaves the compilation at its first error
};

// Compiles a pattern; null after the first error, whose message goes to *error when error
// is not null.
TRex* trex_compile(const char* pattern, const char** error);

// Matches the whole pattern starting exactly at text (no search forward), never reading at or
// past end. On success stores the match bounds through the non-null out pointers.
bool trex_matchNext(TRex* exp, const char* text, const char* end, const char** outBegin,
                    const char** outEnd);

// Releases a compiled pattern; null is allowed.
void trex_free(TRex* exp);
