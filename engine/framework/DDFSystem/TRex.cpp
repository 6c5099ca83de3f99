#include "engine/framework/DDFSystem/TRex.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>

#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/StandardLibrary/ktArray.h"

// The compiler leaves its recursion with longjmp at the first error. Nothing on the way
// between setjmp and longjmp owns a resource: the record keeps everything it allocated.

namespace {

// The record, its nodes and its recovery buffer come from the default heap.
void* trexAlloc(size_t size) {
  void* p = kMemorySystem::malloc(static_cast<u32>(size), 16, kMemorySystem::getDefaultHeap());
  if (p == nullptr) kContainerOutOfMemory("trex_compile");
  return p;
}
void trexRelease(void* p) { kMemorySystem::free(p); }

[[noreturn]] void trexError(TRex* exp, const char* message) {
  if (exp->error != nullptr) *exp->error = message;
  std::longjmp(*exp->recovery, 1);
}

s32 trexNewNode(TRex* exp, s32 type) {
  if (exp->used == exp->allocated) {
    const s32 grown = exp->allocated * 2;
    auto* nodes = static_cast<tagTRexNode*>(trexAlloc(sizeof(tagTRexNode) * grown));
    std::memcpy(nodes, exp->nodes, sizeof(tagTRexNode) * exp->used);
    trexRelease(exp->nodes);
    exp->nodes = nodes;
    exp->allocated = grown;
  }
  const s32 index = exp->used++;
  exp->nodes[index] = tagTRexNode{type, -1, -1, -1};
  return index;
}

bool trexIsPrintable(char c) { return c >= 32 && c <= 126; }
bool trexIsDigit(char c) { return c >= '0' && c <= '9'; }

bool trexIsShorthandLetter(char c) {
  return std::strchr("aAwWsSdDxXcCpPlu", c) != nullptr && c != '\0';
}

// The control character of an escape letter, or -1.
int trexControlEscape(char c) {
  switch (c) {
    case 'n': return '\n';
    case 't': return '\t';
    case 'r': return '\r';
    case 'f': return '\f';
    case 'v': return '\v';
    default: return -1;
  }
}

// Groups and alternatives nest no deeper than this: the compiler and the matcher recurse once
// per level, and a pattern nested thousands deep would overflow the stack.
constexpr s32 kMaxNesting = 256;

s32 trexList(TRex* exp, s32 depth);

// A literal or an escape, outside or inside a class.
s32 trexCharNode(TRex* exp, bool inClass) {
  const char c = *exp->parse;
  if (c == '\\') {
    const char e = exp->parse[1];
    if (e == '\0') trexError(exp, "letter expected");
    exp->parse += 2;
    const int control = trexControlEscape(e);
    if (control >= 0) return trexNewNode(exp, control);
    if (trexIsShorthandLetter(e)) {
      const s32 node = trexNewNode(exp, TRex::OP_SHORTHAND);
      exp->nodes[node].left = static_cast<unsigned char>(e);
      return node;
    }
    if (!inClass && (e == 'b' || e == 'B')) {
      const s32 node = trexNewNode(exp, TRex::OP_WORDBOUNDARY);
      exp->nodes[node].left = e;
      return node;
    }
    return trexNewNode(exp, static_cast<unsigned char>(e));
  }
  if (!trexIsPrintable(c)) trexError(exp, "letter expected");
  ++exp->parse;
  return trexNewNode(exp, static_cast<unsigned char>(c));
}

// The last character of a range: a control escape, an escaped character or a printable one.
s32 trexRangeEnd(TRex* exp) {
  const char c = *exp->parse;
  if (c == '\\') {
    const char e = exp->parse[1];
    if (e == '\0') trexError(exp, "letter expected");
    exp->parse += 2;
    const int control = trexControlEscape(e);
    return control >= 0 ? control : static_cast<signed char>(e);
  }
  if (!trexIsPrintable(c)) trexError(exp, "letter expected");
  ++exp->parse;
  return static_cast<signed char>(c);
}

// Class members up to (not including) the closing bracket; returns the first member.
s32 trexClass(TRex* exp) {
  s32 first = -1;
  s32 last = -1;
  auto append = [&](s32 node) {
    if (last >= 0) exp->nodes[last].next = node; else first = node;
    last = node;
  };
  if (*exp->parse == ']' || *exp->parse == '-') {
    append(trexNewNode(exp, static_cast<unsigned char>(*exp->parse)));
    ++exp->parse;
  }
  while (*exp->parse != ']') {
    if (*exp->parse == '\0') trexError(exp, "letter expected");
    if (*exp->parse == '-' && last >= 0 && exp->nodes[last].type != TRex::OP_RANGE) {
      ++exp->parse;
      if (*exp->parse == ']') trexError(exp, "unfinished range");
      tagTRexNode& from = exp->nodes[last];
      if (from.type == TRex::OP_SHORTHAND) trexError(exp, "cannot use character classes in ranges");
      const s32 low = static_cast<signed char>(static_cast<char>(from.type));
      const s32 high = trexRangeEnd(exp);
      if (high < low) trexError(exp, "invalid range");
      exp->nodes[last].type = TRex::OP_RANGE;
      exp->nodes[last].left = low;
      exp->nodes[last].right = high;
      continue;
    }
    append(trexCharNode(exp, true));
  }
  return first;
}

// A decimal count of a brace quantifier, kept in 16 bits.
s32 trexNumber(TRex* exp) {
  s32 digits = 0;
  u32 value = 0;
  while (trexIsDigit(*exp->parse)) {
    if (++digits >= 10) trexError(exp, "overflow in numeric constant");
    value = value * 10 + static_cast<u32>(*exp->parse - '0');
    ++exp->parse;
  }
  return static_cast<s32>(value & 0xFFFF);
}

s32 trexElement(TRex* exp, s32 depth) {
  s32 atom;
  switch (*exp->parse) {
    case '(': {
      ++exp->parse;
      if (*exp->parse == '?') {
        ++exp->parse;
        if (*exp->parse != ':') trexError(exp, "expected paren");
        ++exp->parse;
      }
      atom = trexNewNode(exp, TRex::OP_GROUP);
      const s32 content = trexList(exp, depth + 1);
      exp->nodes[atom].left = content;
      if (*exp->parse != ')') trexError(exp, "expected paren");
      ++exp->parse;
      break;
    }
    case '[': {
      ++exp->parse;
      s32 kind = TRex::OP_CLASS;
      if (*exp->parse == '^') {
        kind = TRex::OP_NCLASS;
        ++exp->parse;
      }
      atom = trexNewNode(exp, kind);
      const s32 members = trexClass(exp);
      exp->nodes[atom].left = members;
      if (*exp->parse != ']') trexError(exp, "expected paren");
      ++exp->parse;
      break;
    }
    case '$':
      ++exp->parse;
      atom = trexNewNode(exp, TRex::OP_EOL);
      break;
    case '.':
      ++exp->parse;
      atom = trexNewNode(exp, TRex::OP_DOT);
      break;
    default:
      atom = trexCharNode(exp, false);
      break;
  }

  s32 low = 0;
  s32 high = 0;
  switch (*exp->parse) {
    case '*': low = 0; high = TRex::UNBOUNDED; ++exp->parse; break;
    case '+': low = 1; high = TRex::UNBOUNDED; ++exp->parse; break;
    case '?': low = 0; high = 1; ++exp->parse; break;
    case '{': {
      ++exp->parse;
      if (!trexIsDigit(*exp->parse)) trexError(exp, "number expected");
      low = trexNumber(exp);
      if (*exp->parse == '}') {
        high = low;
      } else if (*exp->parse == ',') {
        ++exp->parse;
        if (trexIsDigit(*exp->parse)) {
          high = trexNumber(exp);
          if (*exp->parse != '}') trexError(exp, "expected paren");
        } else {
          high = TRex::UNBOUNDED;
          if (*exp->parse != '}') trexError(exp, "expected paren");
        }
      } else {
        trexError(exp, ", or } expected");
      }
      ++exp->parse;
      break;
    }
    default:
      return atom;
  }
  const s32 repeat = trexNewNode(exp, TRex::OP_REPEAT);
  exp->nodes[repeat].left = atom;
  exp->nodes[repeat].right = (low << 16) | high;
  return repeat;
}

// A sequence: optional start anchor, one or more elements, optionally "|" and another
// sequence. Returns its first node.
s32 trexList(TRex* exp, s32 depth) {
  if (depth > kMaxNesting) trexError(exp, "pattern nested too deeply");
  s32 first = -1;
  s32 last = -1;
  auto append = [&](s32 node) {
    if (last >= 0) exp->nodes[last].next = node; else first = node;
    last = node;
  };
  if (*exp->parse == '^') {
    ++exp->parse;
    append(trexNewNode(exp, TRex::OP_BOL));
  }
  append(trexElement(exp, depth));
  for (;;) {
    const char c = *exp->parse;
    if (c == '\0' || c == '|' || c == ')' || c == '*' || c == '+') break;
    append(trexElement(exp, depth));
  }
  if (*exp->parse == '|') {
    ++exp->parse;
    const s32 alternative = trexNewNode(exp, TRex::OP_OR);
    exp->nodes[alternative].left = first;
    const s32 right = trexList(exp, depth + 1);
    exp->nodes[alternative].right = right;
    return alternative;
  }
  return first;
}

bool trexShorthandMatch(s32 letter, char ch) {
  const signed char c = static_cast<signed char>(ch);
  const bool ascii = c >= 0;
  const bool upper = ascii && c >= 'A' && c <= 'Z';
  const bool lower = ascii && c >= 'a' && c <= 'z';
  const bool alpha = upper || lower;
  const bool digit = ascii && c >= '0' && c <= '9';
  const bool space = ascii && (c == ' ' || (c >= '\t' && c <= '\r'));
  const bool xdigit = digit || (ascii && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
  const bool control = ascii && (c < 32 || c == 127);
  const bool punct = ascii && c > 32 && c < 127 && !alpha && !digit;
  switch (letter) {
    case 'a': return alpha;
    case 'A': return !alpha;
    case 'w': return alpha || digit || c == '_';
    case 'W': return !(alpha || digit || c == '_');
    case 's': return space;
    case 'S': return !space;
    case 'd': return digit;
    case 'D': return !digit;
    case 'x': return xdigit;
    case 'X': return !xdigit;
    case 'c': return control;
    case 'C': return !control;
    case 'p': return punct;
    case 'P': return !punct;
    case 'l': return lower;
    case 'u': return upper;
    default: return false;
  }
}

bool trexClassMatch(const TRex* exp, s32 member, char ch) {
  const s32 c = static_cast<signed char>(ch);
  while (member >= 0) {
    const tagTRexNode& node = exp->nodes[member];
    switch (node.type) {
      case TRex::OP_RANGE:
        if (c >= node.left && c <= node.right) return true;
        break;
      case TRex::OP_SHORTHAND:
        if (trexShorthandMatch(node.left, ch)) return true;
        break;
      default:
        if (node.type == static_cast<unsigned char>(ch)) return true;
        break;
    }
    member = node.next;
  }
  return false;
}

bool trexIsSpaceAt(const TRex* exp, const char* p) {
  if (p >= exp->eol) return false;
  return trexShorthandMatch('s', *p);
}

bool trexAtBoundary(const TRex* exp, const char* p) {
  if (p == exp->eol) return p > exp->bol && !trexShorthandMatch('s', p[-1]);
  if (p == exp->bol && !trexIsSpaceAt(exp, p)) return true;
  const bool here = trexIsSpaceAt(exp, p);
  const bool after = trexIsSpaceAt(exp, p + 1);
  return here != after;
}

const tagTRexNode* trexNodeAt(const TRex* exp, s32 index) {
  return index >= 0 ? &exp->nodes[index] : nullptr;
}

const char* trexMatchNode(TRex* exp, const tagTRexNode* node, const char* str,
                          const tagTRexNode* next) {
  switch (node->type) {
    case TRex::OP_REPEAT: {
      const tagTRexNode* stop = node->next >= 0 ? &exp->nodes[node->next] : next;
      const s32 low = (node->right >> 16) & 0xFFFF;
      const s32 high = node->right & 0xFFFF;
      auto acceptable = [&](s32 count) {
        return count >= low && (high == TRex::UNBOUNDED || count <= high);
      };
      s32 count = 0;
      const char* position = str;
      const char* best = str;
      while (high == TRex::UNBOUNDED || count < high) {
        const char* end = trexMatchNode(exp, &exp->nodes[node->left], position, stop);
        if (end == nullptr) break;
        ++count;
        const bool progressed = end != position;
        best = end;
        position = end;
        if (stop != nullptr &&
            !(stop->type == TRex::OP_REPEAT && ((stop->right >> 16) & 0xFFFF) == 0)) {
          const tagTRexNode* stopNext =
              stop->next >= 0 ? &exp->nodes[stop->next]
                              : (next != nullptr ? trexNodeAt(exp, next->next) : nullptr);
          if (trexMatchNode(exp, stop, position, stopNext) != nullptr && acceptable(count)) break;
        }
        if (position >= exp->eol) break;
        if (!progressed) {
          // An element that matches nothing would match nothing forever: count it as often
          // as the repeat allows and stop.
          count = high == TRex::UNBOUNDED ? (count > low ? count : low) : high;
          break;
        }
      }
      return acceptable(count) ? best : nullptr;
    }
    case TRex::OP_OR: {
      for (s32 branch : {node->left, node->right}) {
        const char* position = str;
        const tagTRexNode* member = trexNodeAt(exp, branch);
        while (member != nullptr) {
          position = trexMatchNode(exp, member, position, nullptr);
          if (position == nullptr) break;
          if (member->next < 0) return position;
          member = &exp->nodes[member->next];
        }
      }
      return nullptr;
    }
    case TRex::OP_GROUP: {
      const char* position = str;
      const tagTRexNode* member = trexNodeAt(exp, node->left);
      while (member != nullptr) {
        const tagTRexNode* following = member->next >= 0 ? &exp->nodes[member->next] : next;
        position = trexMatchNode(exp, member, position, following);
        if (position == nullptr) return nullptr;
        member = trexNodeAt(exp, member->next);
      }
      return position;
    }
    case TRex::OP_BOL:
      return str == exp->bol ? str : nullptr;
    case TRex::OP_EOL:
      return str == exp->eol ? str : nullptr;
    case TRex::OP_WORDBOUNDARY: {
      const bool boundary = trexAtBoundary(exp, str);
      return (node->left == 'b') == boundary ? str : nullptr;
    }
    case TRex::OP_DOT:
      return str < exp->eol ? str + 1 : nullptr;
    case TRex::OP_CLASS:
    case TRex::OP_NCLASS: {
      if (str >= exp->eol) return nullptr;
      const bool member = trexClassMatch(exp, node->left, *str);
      return member == (node->type == TRex::OP_CLASS) ? str + 1 : nullptr;
    }
    case TRex::OP_SHORTHAND:
      if (str >= exp->eol) return nullptr;
      return trexShorthandMatch(node->left, *str) ? str + 1 : nullptr;
    default:
      if (str >= exp->eol || static_cast<unsigned char>(*str) != node->type) return nullptr;
      return str + 1;
  }
}

}  // namespace

TRex* trex_compile(const char* pattern, const char** error) {
  auto* exp = static_cast<TRex*>(trexAlloc(sizeof(TRex)));
  const size_t length = std::strlen(pattern);
  exp->eol = nullptr;
  exp->bol = nullptr;
  exp->parse = pattern;
  exp->allocated = length > 0 ? static_cast<s32>(length) : 1;
  exp->nodes = static_cast<tagTRexNode*>(trexAlloc(sizeof(tagTRexNode) * exp->allocated));
  exp->used = 0;
  exp->error = error;
  exp->recovery = static_cast<std::jmp_buf*>(trexAlloc(sizeof(std::jmp_buf)));
  exp->first = trexNewNode(exp, TRex::OP_GROUP);
  if (setjmp(*exp->recovery) == 0) {
    const s32 content = trexList(exp, 0);
    exp->nodes[exp->first].left = content;
    if (*exp->parse != '\0') trexError(exp, "unexpected character");
  } else {
    trex_free(exp);
    return nullptr;
  }
  return exp;
}

bool trex_matchNext(TRex* exp, const char* text, const char* end, const char** outBegin,
                    const char** outEnd) {
  if (exp == nullptr || text >= end) return false;
  exp->bol = text;
  exp->eol = end;
  const char* matched = trexMatchNode(exp, &exp->nodes[exp->first], text, nullptr);
  if (matched == nullptr) return false;
  if (outBegin != nullptr) *outBegin = text;
  if (outEnd != nullptr) *outEnd = matched;
  return true;
}

void trex_free(TRex* exp) {
  if (exp == nullptr) return;
  trexRelease(exp->nodes);
  trexRelease(exp->recovery);
  trexRelease(exp);
}
