// The bytecode: 8-byte register instructions. A, B and C are 8-bit operands (registers
// relative to the frame base, or flags), X is a signed 32-bit operand (literal index,
// immediate value or jump offset relative to the next instruction).
#pragma once

#include <cstdint>

struct SQInstruction {
  uint8_t op;
  uint8_t a;
  uint8_t b;
  uint8_t c;
  int32_t x;
};

static_assert(sizeof(SQInstruction) == 8, "instructions are decoded as one 64-bit word");

#define SQ_NO_TARGET 0xFF   // A of a call whose result is dropped; B/C of CLASS without base/attrs
#define SQ_MAX_REGISTERS 250

#define SQ_OPCODES(X)                                                                         \
  X(LOAD)         /* R[A] = K[X] */                                                          \
  X(LOADINT)      /* R[A] = X */                                                             \
  X(LOADFLOAT)    /* R[A] = bits of X */                                                     \
  X(LOADNULLS)    /* R[A .. A+X) = null */                                                   \
  X(LOADBOOL)     /* R[A] = X != 0 */                                                        \
  X(LOADROOT)     /* R[A] = root table */                                                    \
  X(MOVE)         /* R[A] = R[B] */                                                          \
  X(GETOUTER)     /* R[A] = free variable X */                                               \
  X(SETOUTER)     /* free variable X = R[B] */                                               \
  X(GETK)         /* R[A] = R[B][K[X]]; C: fall back to the root table */                    \
  X(GET)          /* R[A] = R[B][R[C]] */                                                    \
  X(SETK)         /* R[A][K[X]] = R[B]; C: 1 root fallback, 2 failure ignored */           \
  X(SET)          /* R[A][R[C]] = R[B]; X: 1 failure ignored */                            \
  X(NEWSLOTK)     /* R[A][K[X]] <- R[B] */                                                   \
  X(NEWSLOT)      /* R[A][R[C]] <- R[B] */                                                   \
  X(NEWMEMBER)    /* class R[A]: member R[C] <- R[B]; X: attrs reg | 0x100 has attrs | 0x200 static */ \
  X(DELETE)       /* R[A] = delete R[B][R[C]] */                                             \
  X(PREPCALLK)    /* R[A] = R[B][K[X]], R[A+1] = R[B]; C: root fallback */                   \
  X(PREPCALL)     /* R[A] = R[B][R[C]], R[A+1] = R[B] */                                     \
  X(CALL)         /* R[A] = R[B](R[B+1] .. R[B+C]); A == SQ_NO_TARGET drops the result */    \
  X(TAILCALL)     /* CALL whose result the next RETURN returns: a script callee takes the frame */ \
  X(RETURN)       /* return R[A] when B, else null */                                        \
  X(YIELD)        /* yield R[A] when B, else null */                                         \
  X(RESUME)       /* R[A] = resume R[B] */                                                   \
  X(ADD) X(SUB) X(MUL) X(DIV) X(MOD) /* R[A] = R[B] op R[C] */                               \
  X(ADDK) X(SUBK) X(MULK) X(DIVK) X(MODK) /* R[A] = R[B] op K[X] */                          \
  X(ADDI) X(SUBI) /* R[A] = R[B] op X (an integer literal) */                                \
  X(BAND) X(BOR) X(BXOR) X(SHL) X(SHR) X(USHR) /* R[A] = R[B] op R[C] */                     \
  X(INC)          /* R[A] = R[A] + X */                                                      \
  X(UNM) X(NOT) X(BNOT) /* R[A] = op R[B] */                                                 \
  X(EQ) X(NE) X(LT) X(LE) X(GT) X(GE) /* R[A] = R[B] op R[C] */                              \
  X(JLT) X(JLE) X(JGT) X(JGE) X(JEQ) X(JNE) /* if ((R[B] op R[C]) == A) jump X */            \
  X(JLTK) X(JLEK) X(JGTK) X(JGEK) X(JEQK) X(JNEK) /* if ((R[B] op K[C]) == A) jump X */      \
  X(JLTI) X(JLEI) X(JGTI) X(JGEI) /* if ((R[B] op C, a signed byte) == A) jump X */                \
  X(JMP)          /* jump X */                                                               \
  X(JZ)           /* if R[A] is false jump X */                                              \
  X(JNZ)          /* if R[A] is true jump X */                                               \
  X(NEWTABLE)     /* R[A] = {} sized for X */                                                \
  X(NEWARRAY)     /* R[A] = [] sized for X */                                                \
  X(APPEND)       /* R[A].append(R[B]) */                                                    \
  X(CLASS)        /* R[A] = class extends R[B] (none when B == 0xFF), attributes R[C] */     \
  X(CLOSURE)      /* R[A] = closure of function X */                                         \
  X(TYPEOF)       /* R[A] = typeof R[B] */                                                   \
  X(INSTANCEOF)   /* R[A] = R[B] instanceof R[C] */                                          \
  X(IN)           /* R[A] = R[B] in R[C] */                                                  \
  X(CLONE)        /* R[A] = clone R[B] */                                                    \
  X(VARGC)        /* R[A] = vargc */                                                         \
  X(VARGV)        /* R[A] = vargv[R[B]] */                                                   \
  X(DELEGATE)     /* R[C].setdelegate(R[B]); R[A] = R[C] */                                  \
  X(GETBASE)      /* R[A] = base class of the running method */                              \
  X(GETPARENT)    /* R[A] = delegate of table R[B] or base of class R[B] */                  \
  X(PUSHTRAP)     /* on error: R[A] = error, jump X */                                       \
  X(POPTRAP)      /* drop X traps */                                                         \
  X(THROW)        /* raise R[A] */                                                           \
  X(FOREACH)      /* A container, B first of key/value/iterator; at the end jump X */        \
  X(POSTFOREACH)  /* after a generator step: when R[A] is dead jump X */                   \
  X(MULI) X(MODI) /* R[A] = R[B] op X (an integer literal) */

enum SQOpcode : uint8_t {
#define SQ_OPCODE_ENUM(name) OP_##name,
  SQ_OPCODES(SQ_OPCODE_ENUM)
#undef SQ_OPCODE_ENUM
  OP_COUNT
};
