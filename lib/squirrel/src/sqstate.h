// State shared by a root VM and all its threads: strings, default delegates, metamethod
// names, the registry, handlers and the chain of collectable objects.
#pragma once

#include "sqobject.h"

struct SQStringTable;
struct SQTable;

// sq_addref/sq_release counts, kept apart so the cycle collector sees them as roots.
struct SQRefTable {
  struct Entry {
    SQObjectPtr obj;
    SQUnsignedInteger refs;
    Entry* next;
  };
  SQRefTable();
  ~SQRefTable();
  void AddRef(SQObject& obj);
  bool Release(SQObject& obj);  // true when the object lost its last host reference
  void Finalize();

private:
  void Resize(SQUnsignedInteger size);
  SQUnsignedInteger _numofslots = 0;
  SQUnsignedInteger _slotused = 0;
  Entry** _buckets = nullptr;
};

struct SQSharedState {
  SQSharedState();
  ~SQSharedState();
  void Init();
  void Finalize();
  SQChar* GetScratchPad(SQInteger size);
  SQInteger GetMetaMethodIdx(const SQObject& name);  // -1 when the string is no metamethod name
  SQInteger CollectGarbage(SQVM* vm);

  SQStringTable* _stringtable = nullptr;
  SQCollectable* _gc_chain = nullptr;
  SQObjectPtr _metamethodnames[MT_LAST];
  SQObjectPtr _metamethodsmap;
  SQObjectPtr _registry;
  SQObjectPtr _consts;
  SQObjectPtr _constructorname;
  SQObjectPtr _oommsg;  // made up front: reporting a failed allocation must not allocate
  SQObjectPtr _table_default_delegate;
  SQObjectPtr _array_default_delegate;
  SQObjectPtr _string_default_delegate;
  SQObjectPtr _number_default_delegate;
  SQObjectPtr _closure_default_delegate;
  SQObjectPtr _generator_default_delegate;
  SQObjectPtr _thread_default_delegate;
  SQObjectPtr _class_default_delegate;
  SQObjectPtr _instance_default_delegate;
  SQObjectPtr _weakref_default_delegate;
  SQRefTable _refs_table;
  SQVM* _root_vm = nullptr;
  SQCOMPILERERROR _compilererrorhandler = nullptr;
  SQPRINTFUNCTION _printfunc = nullptr;
  bool _debuginfo = false;
  bool _notifyallexceptions = false;
  bool _closing = false;  // sq_close is running: host reference calls are ignored
  SQChar* _scratchpad = nullptr;
  SQInteger _scratchpadsize = 0;
  SQInteger _nesting = 0;  // nested interpreter entries over all threads
  uint64_t _lastclassid = 0;  // classes are numbered for the member lookup caches
};

#define sq_ss(vm) ((vm)->_sharedstate)
