// Compiled functions.
#pragma once

#include "sqopcodes.h"
#include "sqobject.h"

enum SQOuterType { otLOCAL = 0, otOUTER = 1, otSYMBOL = 2 };

struct SQOuterVar {
  SQObjectPtr _name;
  SQInteger _type;  // SQOuterType
  SQInteger _src;   // register, enclosing free variable, or literal index of the name
};

struct SQLocalVarInfo {
  SQObjectPtr _name;
  SQInteger _start_op = 0;
  SQInteger _end_op = 0;
  SQInteger _pos = 0;
};

struct SQLineInfo {
  SQInteger _line;
  SQInteger _op;
};

// What a literal key last resolved to: on an instance, the member (field or method index) of
// the class with that id; on a table, the hash node that held it (checked before use, so any
// table can try it). Entry X sits just below the literals, at index -1 - X.
struct SQMemberCache {
  uint64_t classid;
  SQInteger member;
  uint32_t node;
};
static_assert(sizeof(SQMemberCache) <= sizeof(SQObject), "a cache entry takes one literal-sized cell");
SQ_INLINE SQMemberCache& sq_member_cache(SQObjectPtr* literals, SQInteger x) {
  return *reinterpret_cast<SQMemberCache*>(reinterpret_cast<SQObject*>(literals) - 1 - x);
}

struct SQFunctionProto : public SQRefCounted {
  static SQFunctionProto* Create(SQInteger ninstructions, SQInteger nliterals, SQInteger nfunctions,
                                 SQInteger noutervalues, SQInteger nlocalvarinfos, SQInteger nlineinfos);
  ~SQFunctionProto() override;
  void Release() override;
  SQInteger GetLine(const SQInstruction* curr) const;

  SQObjectPtr _name;
  SQObjectPtr _sourcename;
  SQInstruction* _instructions = nullptr;
  SQObjectPtr* _literals = nullptr;
  SQObjectPtr* _functions = nullptr;
  SQOuterVar* _outervalues = nullptr;
  SQLocalVarInfo* _localvarinfos = nullptr;
  SQLineInfo* _lineinfos = nullptr;
  SQInteger _ninstructions = 0;
  SQInteger _nliterals = 0;
  SQInteger _nfunctions = 0;
  SQInteger _noutervalues = 0;
  SQInteger _nlocalvarinfos = 0;
  SQInteger _nlineinfos = 0;
  SQInteger _nparameters = 0;  // counts `this`
  SQInteger _stacksize = 0;
  SQInteger _ndefaultparams = 0;  // trailing parameters with default values
  bool _varparams = false;
  bool _bgenerator = false;
};
