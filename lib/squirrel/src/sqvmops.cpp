// The object protocol of the VM: lookups through delegates and metamethods, arithmetic,
// comparison, conversion to text.
#include <cinttypes>
#include <cmath>

#include "sqarray.h"
#include "sqclass.h"
#include "sqclosure.h"
#include "sqstring.h"
#include "sqtable.h"
#include "sqvm.h"

namespace {
SQInteger sqops_int_arith(SQInteger op, SQInteger a, SQInteger b) {
  uint32_t ua = static_cast<uint32_t>(a), ub = static_cast<uint32_t>(b);
  switch (op) {
    case '+': return static_cast<SQInteger>(ua + ub);
    case '-': return static_cast<SQInteger>(ua - ub);
    case '*': return static_cast<SQInteger>(ua * ub);
    case '/':
      if (b == -1) return static_cast<SQInteger>(0u - ua);  // INT_MIN / -1 wraps
      return a / b;
    default:
      if (b == -1) return 0;
      return a % b;
  }
}

SQMetaMethod sqops_arith_mm(SQInteger op) {
  switch (op) {
    case '+': return MT_ADD;
    case '-': return MT_SUB;
    case '*': return MT_MUL;
    case '/': return MT_DIV;
    default: return MT_MODULO;
  }
}
}  // namespace

bool SQVM::GetDefaultDelegate(const SQObjectPtr& self, SQObjectPtr& del) {
  switch (sqtype(self)) {
    case OT_TABLE: del = _sharedstate->_table_default_delegate; return true;
    case OT_ARRAY: del = _sharedstate->_array_default_delegate; return true;
    case OT_STRING: del = _sharedstate->_string_default_delegate; return true;
    case OT_INTEGER:
    case OT_FLOAT:
    case OT_BOOL: del = _sharedstate->_number_default_delegate; return true;
    case OT_CLOSURE:
    case OT_NATIVECLOSURE: del = _sharedstate->_closure_default_delegate; return true;
    case OT_GENERATOR: del = _sharedstate->_generator_default_delegate; return true;
    case OT_THREAD: del = _sharedstate->_thread_default_delegate; return true;
    case OT_CLASS: del = _sharedstate->_class_default_delegate; return true;
    case OT_INSTANCE: del = _sharedstate->_instance_default_delegate; return true;
    case OT_WEAKREF: del = _sharedstate->_weakref_default_delegate; return true;
    default: return false;
  }
}

namespace {
// Own slots, then the delegate chain; metamethods are not consulted.
bool sqops_delegable_rawget(SQDelegable* d, const SQObject& key, SQObjectPtr& dest, bool own) {
  if (own && d->GetType() == OT_TABLE && static_cast<SQTable*>(d)->Get(key, dest)) return true;
  for (SQTable* t = d->_delegate; t; t = t->_delegate) {
    if (t->Get(key, dest)) return true;
  }
  return false;
}
}  // namespace

bool SQVM::Get(const SQObjectPtr& self, const SQObjectPtr& key, SQObjectPtr& dest, bool raw, bool fetchroot) {
  if (!GetImpl(self, key, dest, raw, fetchroot)) return false;
  // weak references stored in a slot read back as their target
  if (sqtype(dest) == OT_WEAKREF && sqtype(self) != OT_WEAKREF) {
    SQObjectPtr target = _weakref(dest)->_obj;
    dest = target;
  }
  return true;
}

bool SQVM::GetImpl(const SQObjectPtr& self, const SQObjectPtr& key, SQObjectPtr& dest, bool raw, bool fetchroot) {
  if (fetchroot) {
    // A free name: `this` (class chain, or table and delegates, then the type's default
    // delegate), then the root table. Missing-member metamethods are not consulted.
    switch (sqtype(self)) {
      case OT_TABLE:
      case OT_USERDATA:
        if (sqops_delegable_rawget(_delegable(self), key, dest, true)) return true;
        break;
      case OT_INSTANCE:
        if (_instance(self)->Get(key, dest)) return true;
        break;
      case OT_CLASS:
        if (_class(self)->Get(key, dest)) return true;
        break;
      default:
        break;
    }
    SQObjectPtr del;
    if (GetDefaultDelegate(self, del) && _table(del)->Get(key, dest)) return true;
    if (sqtype(_roottable) == OT_TABLE && _table(_roottable)->Get(key, dest)) return true;
    Raise_IdxError(key);
    return false;
  }
  switch (sqtype(self)) {
    case OT_TABLE:
    case OT_USERDATA: {
      SQDelegable* d = _delegable(self);
      if (sqops_delegable_rawget(d, key, dest, true)) return true;
      if (!raw) {
        // the default delegate (len, rawget, ...) comes before a _get metamethod
        if (sqtype(self) == OT_TABLE && _table(_sharedstate->_table_default_delegate)->Get(key, dest)) return true;
        SQObjectPtr mm;
        for (SQDelegable* p = d; p; p = p->_delegate) {
          if (p->GetMetaMethod(MT_GET, mm)) {
            Push(self);
            Push(key);
            // a script _get that fails reads as a missing index; a host's native _get keeps
            // its own error (the binding layer reports missing members and dead objects so)
            if (sqtype(mm) == OT_NATIVECLOSURE) return CallWithTop(mm, 2, dest);
            if (CallWithTopQuiet(mm, 2, dest)) return true;
            break;
          }
        }
      }
      break;
    }
    case OT_ARRAY:
      if (sqtype(key) == OT_INTEGER || sqtype(key) == OT_FLOAT) {
        if (_array(self)->Get(tointeger(key), dest)) return true;
        Raise_IdxError(key);
        return false;
      }
      if (!raw && _table(_sharedstate->_array_default_delegate)->Get(key, dest)) return true;
      break;
    case OT_STRING:
      if (sqtype(key) == OT_INTEGER || sqtype(key) == OT_FLOAT) {
        SQInteger n = tointeger(key);
        if (n >= 0 && n < _string(self)->_len) {
          dest = static_cast<SQInteger>(static_cast<unsigned char>(_stringval(self)[n]));
          return true;
        }
        Raise_IdxError(key);
        return false;
      }
      if (!raw && _table(_sharedstate->_string_default_delegate)->Get(key, dest)) return true;
      break;
    case OT_INSTANCE:
      if (_instance(self)->Get(key, dest)) return true;
      if (!raw) {
        SQObjectPtr mm;
        if (_instance(self)->GetMetaMethod(MT_GET, mm)) {
          Push(self);
          Push(key);
          if (sqtype(mm) == OT_NATIVECLOSURE) return CallWithTop(mm, 2, dest);
          if (CallWithTopQuiet(mm, 2, dest)) return true;
        }
        if (_table(_sharedstate->_instance_default_delegate)->Get(key, dest)) return true;
      }
      break;
    case OT_CLASS:
      if (_class(self)->Get(key, dest)) return true;
      if (!raw && _table(_sharedstate->_class_default_delegate)->Get(key, dest)) return true;
      break;
    default:
      if (!raw) {
        SQObjectPtr del;
        if (GetDefaultDelegate(self, del) && _table(del)->Get(key, dest)) return true;
      }
      break;
  }
  Raise_IdxError(key);
  return false;
}

bool SQVM::GetMetaMethodOf(const SQObjectPtr& o, SQMetaMethod m, SQObjectPtr& mm) {
  return sqtype(o) == OT_INSTANCE ? _instance(o)->GetMetaMethod(m, mm) : _delegable(o)->GetMetaMethod(m, mm);
}

bool SQVM::CallSetMetaMethod(const SQObjectPtr& mm, const SQObjectPtr& self, const SQObjectPtr& key,
                             const SQObjectPtr& val) {
  SQObjectPtr res;
  Push(self);
  Push(key);
  Push(val);
  return CallWithTop(mm, 3, res);
}

bool SQVM::Set(const SQObjectPtr& self, const SQObjectPtr& key, const SQObjectPtr& val, bool fetchroot) {
  switch (sqtype(self)) {
    case OT_TABLE: {
      if (_table(self)->Set(key, val)) return true;
      for (SQTable* t = _table(self)->_delegate; t; t = t->_delegate) {
        if (t->Set(key, val)) return true;
      }
      if (!fetchroot) {
        SQObjectPtr mm;
        for (SQDelegable* p = _table(self); p; p = p->_delegate) {
          if (p->GetMetaMethod(MT_SET, mm)) {
            return CallSetMetaMethod(mm, self, key, val);
          }
        }
      }
      break;
    }
    case OT_INSTANCE: {
      if (_instance(self)->Set(key, val)) return true;
      SQObjectPtr mm;
      if (!fetchroot && _instance(self)->GetMetaMethod(MT_SET, mm)) {
        return CallSetMetaMethod(mm, self, key, val);
      }
      break;
    }
    case OT_USERDATA: {
      SQObjectPtr mm;
      for (SQDelegable* p = _userdata(self); p; p = p->_delegate) {
        if (p->GetMetaMethod(MT_SET, mm)) {
          return CallSetMetaMethod(mm, self, key, val);
        }
      }
      break;
    }
    case OT_ARRAY:
      if (sqtype(key) == OT_INTEGER || sqtype(key) == OT_FLOAT) {
        if (_array(self)->Set(tointeger(key), val)) return true;
      }
      break;
    case OT_CLASS:
      // an instantiated class is frozen, static members included
      if (!_class(self)->_locked && _class(self)->Set(key, val)) return true;
      break;
    default:
      break;
  }
  if (fetchroot && sqtype(_roottable) == OT_TABLE && _table(_roottable)->Set(key, val)) return true;
  Raise_IdxError(key);
  return false;
}

bool SQVM::NewSlot(const SQObjectPtr& self, const SQObjectPtr& key, const SQObjectPtr& val, bool bstatic) {
  if (sqtype(key) == OT_NULL) {
    Raise_Error("null cannot be used as index");
    return false;
  }
  switch (sqtype(self)) {
    case OT_TABLE: {
      SQObjectPtr mm, dummy;
      if (_table(self)->_delegate && !_table(self)->Get(key, dummy) &&
          _table(self)->GetMetaMethod(MT_NEWSLOT, mm)) {
        SQObjectPtr res;
        Push(self);
        Push(key);
        Push(val);
        if (CallWithTopQuiet(mm, 3, res)) return true;
      }
      _table(self)->NewSlot(key, val);
      return true;
    }
    case OT_INSTANCE: {
      SQObjectPtr mm, res;
      if (_instance(self)->GetMetaMethod(MT_NEWSLOT, mm)) {
        Push(self);
        Push(key);
        Push(val);
        if (CallWithTopQuiet(mm, 3, res)) return true;
      }
      Raise_Error("class instances do not support the new slot operator");
      return false;
    }
    case OT_CLASS:
      return NewClassMember(self, key, val, SQObjectPtr(), false, bstatic);
    default:
      Raise_Error("indexing %s with %s", GetTypeName(self), GetTypeName(key));
      return false;
  }
}

bool SQVM::NewClassMember(const SQObjectPtr& cls, const SQObjectPtr& key, const SQObjectPtr& val,
                          const SQObjectPtr& attrs, bool hasattrs, bool bstatic) {
  SQClass* c = _class(cls);
  if (sqtype(c->_metamethods[MT_NEWMEMBER]) != OT_NULL) {
    // _newmember takes the member over: it is not added
    SQObjectPtr mm = c->_metamethods[MT_NEWMEMBER], res;
    Push(cls);
    Push(key);
    Push(val);
    Push(attrs);
    Push(sq_make_bool(bstatic));
    return CallWithTop(mm, 5, res);
  }
  if (!c->NewSlot(_sharedstate, key, val, bstatic)) {
    Raise_Error("trying to modify a class that has already been instantiated");
    return false;
  }
  if (hasattrs) c->SetAttributes(key, attrs);
  return true;
}

bool SQVM::DeleteSlot(const SQObjectPtr& self, const SQObjectPtr& key, SQObjectPtr& res) {
  switch (sqtype(self)) {
    case OT_TABLE:
    case OT_INSTANCE:
    case OT_USERDATA: {
      // with a delegate (or class), _delslot comes first
      SQObjectPtr mm;
      if (GetMetaMethodOf(self, MT_DELSLOT, mm)) {
        Push(self);
        Push(key);
        if (CallWithTopQuiet(mm, 2, res)) return true;
      }
      SQObjectPtr t;
      if (sqtype(self) == OT_TABLE) {
        if (_table(self)->Get(key, t)) {
          _table(self)->Remove(key);
          res = t;
          return true;
        }
        Raise_IdxError(key);
        return false;
      }
      Raise_Error("cannot delete a slot from %s", GetTypeName(self));
      return false;
    }
    default:
      Raise_Error("attempt to delete a slot from a %s", GetTypeName(self));
      return false;
  }
}

bool SQVM::Clone(const SQObjectPtr& self, SQObjectPtr& target) {
  SQObjectPtr newobj;
  switch (sqtype(self)) {
    case OT_TABLE:
      newobj = _table(self)->Clone();
      break;
    case OT_INSTANCE:
      newobj = _instance(self)->Clone(_sharedstate);
      break;
    case OT_ARRAY:
      target = _array(self)->Clone();
      return true;
    default:
      Raise_Error("cloning a %s", GetTypeName(self));
      return false;
  }
  SQObjectPtr mm;
  bool hasmm = sqtype(newobj) == OT_INSTANCE ? _instance(newobj)->GetMetaMethod(MT_CLONED, mm)
                                              : _table(newobj)->GetMetaMethod(MT_CLONED, mm);
  if (hasmm) {
    SQObjectPtr res;
    Push(newobj);
    Push(self);
    CallWithTopQuiet(mm, 2, res);
  }
  target = newobj;
  return true;
}

bool SQVM::IsEqual(const SQObjectPtr& o1, const SQObjectPtr& o2) const {
  if (sqtype(o1) == sqtype(o2)) {
    if (sqtype(o1) == OT_FLOAT) return _float(o1) == _float(o2);
    return _rawval(o1) == _rawval(o2);
  }
  if (sq_isnumeric(o1) && sq_isnumeric(o2)) return tofloat(o1) == tofloat(o2);
  return false;
}

bool SQVM::ObjCmp(const SQObjectPtr& o1, const SQObjectPtr& o2, SQInteger& res) {
  if (sqtype(o1) == sqtype(o2)) {
    if (_rawval(o1) == _rawval(o2)) {
      res = 0;
      return true;
    }
    switch (sqtype(o1)) {
      case OT_STRING: {
        SQString* a = _string(o1);
        SQString* b = _string(o2);
        SQInteger n = SQ_MIN(a->_len, b->_len);
        int c = std::memcmp(a->_val, b->_val, static_cast<size_t>(n));
        if (c == 0) c = a->_len < b->_len ? -1 : (a->_len > b->_len ? 1 : 0);
        res = c < 0 ? -1 : (c > 0 ? 1 : 0);
        return true;
      }
      case OT_INTEGER:
        res = _integer(o1) < _integer(o2) ? -1 : 1;
        return true;
      case OT_FLOAT:
        res = _float(o1) < _float(o2) ? -1 : (_float(o1) > _float(o2) ? 1 : 0);
        return true;
      case OT_TABLE:
      case OT_USERDATA:
      case OT_INSTANCE: {
        // a _cmp that fails or gives no integer is a failed comparison
        SQObjectPtr mm, r;
        if (GetMetaMethodOf(o1, MT_CMP, mm)) {
          Push(o1);
          Push(o2);
          if (CallWithTopQuiet(mm, 2, r) && sqtype(r) == OT_INTEGER) {
            res = _integer(r);
            return true;
          }
        }
        break;
      }
      default:
        break;
    }
    Raise_CompareError(o1, o2);
    return false;
  }
  if (sq_isnumeric(o1) && sq_isnumeric(o2)) {
    SQFloat a = tofloat(o1), b = tofloat(o2);
    res = a == b ? 0 : (a < b ? -1 : 1);
    return true;
  }
  // null sorts before everything
  if (sqtype(o1) == OT_NULL) {
    res = -1;
    return true;
  }
  if (sqtype(o2) == OT_NULL) {
    res = 1;
    return true;
  }
  Raise_CompareError(o1, o2);
  return false;
}

// op: OP_LT, OP_LE, OP_GT or OP_GE.
bool SQVM::CompareOp(SQInteger op, const SQObjectPtr& o1, const SQObjectPtr& o2, bool& res) {
  if (sq_isnumeric(o1) && sq_isnumeric(o2)) {
    if (sqtype(o1) == OT_INTEGER && sqtype(o2) == OT_INTEGER) {
      SQInteger a = _integer(o1), b = _integer(o2);
      switch (op) {
        case OP_LT: res = a < b; break;
        case OP_LE: res = a <= b; break;
        case OP_GT: res = a > b; break;
        default: res = a >= b; break;
      }
      return true;
    }
    SQFloat a = tofloat(o1), b = tofloat(o2);
    switch (op) {
      case OP_LT: res = a < b; break;
      case OP_LE: res = a <= b; break;
      case OP_GT: res = a > b; break;
      default: res = a >= b; break;
    }
    return true;
  }
  SQInteger r;
  if (!ObjCmp(o1, o2, r)) return false;
  switch (op) {
    case OP_LT: res = r < 0; break;
    case OP_LE: res = r <= 0; break;
    case OP_GT: res = r > 0; break;
    default: res = r >= 0; break;
  }
  return true;
}

bool SQVM::ArithOp(SQInteger op, SQObjectPtr& trg, const SQObjectPtr& o1, const SQObjectPtr& o2) {
  if (sq_isnumeric(o1) && sq_isnumeric(o2)) {
    if (sqtype(o1) == OT_INTEGER && sqtype(o2) == OT_INTEGER) {
      SQInteger b = _integer(o2);
      if ((op == '/' || op == '%') && b == 0) {
        Raise_Error(op == '/' ? "division by zero" : "modulo by zero");
        return false;
      }
      trg = sqops_int_arith(op, _integer(o1), b);
      return true;
    }
    SQFloat a = tofloat(o1), b = tofloat(o2);
    switch (op) {
      case '+': trg = a + b; break;
      case '-': trg = a - b; break;
      case '*': trg = a * b; break;
      case '/': trg = a / b; break;
      default: trg = std::fmod(a, b); break;
    }
    return true;
  }
  if (op == '+' && (sqtype(o1) == OT_STRING || sqtype(o2) == OT_STRING)) return StringCat(o1, o2, trg);
  if (sqtype(o1) == OT_INSTANCE || sqtype(o1) == OT_TABLE || sqtype(o1) == OT_USERDATA) {
    SQObjectPtr mm;
    SQMetaMethod m = sqops_arith_mm(op);
    bool has = GetMetaMethodOf(o1, m, mm);
    if (has) {
      Push(o1);
      Push(o2);
      return CallWithTop(mm, 2, trg);
    }
  }
  Raise_Error("arith op %c on between '%s' and '%s'", static_cast<char>(op), GetTypeName(o1), GetTypeName(o2));
  return false;
}

bool SQVM::BitwiseOp(SQInteger op, SQObjectPtr& trg, const SQObjectPtr& o1, const SQObjectPtr& o2) {
  if (sqtype(o1) == OT_INTEGER && sqtype(o2) == OT_INTEGER) {
    uint32_t a = static_cast<uint32_t>(_integer(o1)), b = static_cast<uint32_t>(_integer(o2));
    uint32_t r;
    switch (op) {
      case OP_BAND: r = a & b; break;
      case OP_BOR: r = a | b; break;
      case OP_BXOR: r = a ^ b; break;
      case OP_SHL: r = a << (b & 31); break;
      case OP_SHR: r = static_cast<uint32_t>(_integer(o1) >> (b & 31)); break;
      default: r = a >> (b & 31); break;
    }
    trg = static_cast<SQInteger>(r);
    return true;
  }
  Raise_Error("bitwise op between '%s' and '%s'", GetTypeName(o1), GetTypeName(o2));
  return false;
}

bool SQVM::NegOp(SQObjectPtr& trg, const SQObjectPtr& o) {
  switch (sqtype(o)) {
    case OT_INTEGER:
      trg = static_cast<SQInteger>(0u - static_cast<uint32_t>(_integer(o)));
      return true;
    case OT_FLOAT:
      trg = -_float(o);
      return true;
    case OT_TABLE:
    case OT_USERDATA:
    case OT_INSTANCE: {
      SQObjectPtr mm;
      bool has = GetMetaMethodOf(o, MT_UNM, mm);
      if (has) {
        Push(o);
        return CallWithTop(mm, 1, trg);
      }
      break;
    }
    default:
      break;
  }
  Raise_Error("attempt to negate a %s", GetTypeName(o));
  return false;
}

bool SQVM::ToString(const SQObjectPtr& o, SQObjectPtr& res) {
  char buf[64];
  switch (sqtype(o)) {
    case OT_STRING:
      res = o;
      return true;
    case OT_FLOAT:
      std::snprintf(buf, sizeof(buf), "%g", static_cast<double>(_float(o)));
      break;
    case OT_INTEGER:
      std::snprintf(buf, sizeof(buf), "%d", static_cast<int>(_integer(o)));
      break;
    case OT_BOOL:
      std::snprintf(buf, sizeof(buf), "%s", _integer(o) ? "true" : "false");
      break;
    case OT_NULL:
      std::snprintf(buf, sizeof(buf), "null");
      break;
    case OT_TABLE:
    case OT_USERDATA:
    case OT_INSTANCE: {
      SQObjectPtr mm;
      bool has = GetMetaMethodOf(o, MT_TOSTRING, mm);
      if (has) {
        Push(o);
        SQObjectPtr r;
        if (!CallWithTop(mm, 1, r)) return false;
        if (sqtype(r) == OT_STRING) {
          res = r;
          return true;
        }
      }
      [[fallthrough]];
    }
    default:
      std::snprintf(buf, sizeof(buf), "(%s : 0x%08" PRIxPTR ")", GetTypeName(o),
                    static_cast<uintptr_t>(_rawval(o)));
      break;
  }
  res = SQString::Create(_sharedstate, buf);
  return true;
}

bool SQVM::StringCat(const SQObjectPtr& str, const SQObjectPtr& obj, SQObjectPtr& dest) {
  SQObjectPtr a, b;
  if (!ToString(str, a) || !ToString(obj, b)) return false;
  SQInteger l = _string(a)->_len, ol = _string(b)->_len;
  if (static_cast<int64_t>(l) + ol > 0x7FFFFFF0) {
    Raise_Error("string too long");
    return false;
  }
  SQChar* s = _sharedstate->GetScratchPad(l + ol + 1);
  std::memcpy(s, _stringval(a), static_cast<size_t>(l));
  std::memcpy(s + l, _stringval(b), static_cast<size_t>(ol));
  dest = SQString::Create(_sharedstate, s, l + ol);
  return true;
}

bool SQVM::TypeOf(const SQObjectPtr& obj, SQObjectPtr& dest) {
  if (sqtype(obj) == OT_INSTANCE || sqtype(obj) == OT_TABLE || sqtype(obj) == OT_USERDATA) {
    SQObjectPtr mm;
    bool has = GetMetaMethodOf(obj, MT_TYPEOF, mm);
    if (has) {
      Push(obj);
      return CallWithTop(mm, 1, dest);
    }
  }
  dest = SQString::Create(_sharedstate, GetTypeName(obj));
  return true;
}

bool SQVM::InstanceOf(const SQObjectPtr& inst, const SQObjectPtr& cls, bool& res) {
  if (sqtype(cls) != OT_CLASS) {
    Raise_Error("cannot apply instanceof between a %s and a %s", GetTypeName(inst), GetTypeName(cls));
    return false;
  }
  res = sqtype(inst) == OT_INSTANCE && _instance(inst)->InstanceOf(_class(cls));
  return true;
}

bool SQVM::Exists(const SQObjectPtr& key, const SQObjectPtr& obj, bool& res) {
  SQObjectPtr tmp;
  switch (sqtype(obj)) {
    case OT_TABLE:
    case OT_USERDATA:
      res = sqops_delegable_rawget(_delegable(obj), key, tmp, true);
      return true;
    case OT_INSTANCE:
      res = _instance(obj)->Get(key, tmp);
      return true;
    case OT_CLASS:
      res = _class(obj)->Get(key, tmp);
      return true;
    case OT_ARRAY:
      res = sq_isnumeric(key) && tointeger(key) >= 0 && tointeger(key) < _array(obj)->Size();
      return true;
    case OT_STRING:
      res = sq_isnumeric(key) && tointeger(key) >= 0 && tointeger(key) < _string(obj)->_len;
      return true;
    default:  // values without slots have none of the key
      res = false;
      return true;
  }
}

bool SQVM::SetDelegate(const SQObjectPtr& self, const SQObjectPtr& delegate) {
  if (sqtype(self) != OT_TABLE && sqtype(self) != OT_USERDATA) {
    Raise_Error("using '%s' as delegate target", GetTypeName(self));
    return false;
  }
  if (sqtype(delegate) == OT_NULL) {
    _delegable(self)->SetDelegate(nullptr);
    return true;
  }
  if (sqtype(delegate) != OT_TABLE) {
    Raise_Error("using '%s' as delegate", GetTypeName(delegate));
    return false;
  }
  if (!_delegable(self)->SetDelegate(_table(delegate))) {
    Raise_Error("delegate cycle detected");
    return false;
  }
  return true;
}

bool SQVM::CreateClassInstance(SQClass* theclass, SQObjectPtr& inst, SQObjectPtr& constructor) {
  inst = theclass->CreateInstance();
  if (!theclass->GetConstructor(constructor)) constructor.Null();
  return true;
}

bool SQVM::NewClass(SQObjectPtr& dest, const SQObjectPtr* base, const SQObjectPtr* attrs) {
  SQClass* baseclass = nullptr;
  if (base) {
    if (sqtype(*base) != OT_CLASS) {
      Raise_Error("trying to inherit from a %s", GetTypeName(*base));
      return false;
    }
    baseclass = _class(*base);
  }
  SQObjectPtr c = SQClass::Create(_sharedstate, baseclass);
  if (attrs) _class(c)->_attributes = *attrs;
  if (sqtype(_class(c)->_metamethods[MT_INHERITED]) != OT_NULL) {
    SQObjectPtr res, mm = _class(c)->_metamethods[MT_INHERITED];
    Push(c);
    Push(attrs ? *attrs : SQObjectPtr());
    if (!CallWithTop(mm, 2, res)) return false;
  }
  dest = c;
  return true;
}

SQString* SQVM::PrintObjVal(const SQObject& o) {
  char buf[64];
  switch (sqtype(o)) {
    case OT_STRING:
      return _string(o);
    case OT_INTEGER:
      std::snprintf(buf, sizeof(buf), "%d", static_cast<int>(_integer(o)));
      break;
    case OT_FLOAT:
      std::snprintf(buf, sizeof(buf), "%.14g", static_cast<double>(_float(o)));
      break;
    default:
      return SQString::Create(_sharedstate, GetTypeName(o));
  }
  return SQString::Create(_sharedstate, buf);
}

void SQVM::Raise_Error(const SQChar* fmt, ...) {
  char buf[512];
  va_list vl;
  va_start(vl, fmt);
  std::vsnprintf(buf, sizeof(buf), fmt, vl);
  va_end(vl);
  _errorreported = false;
  try {
    _lasterror = SQString::Create(_sharedstate, buf);
  } catch (const SQOutOfMemory&) {
    _lasterror = _sharedstate->_oommsg;
  }
}

void SQVM::Raise_Error(const SQObjectPtr& desc) {
  _errorreported = false;
  _lasterror = desc;
}

void SQVM::Raise_IdxError(const SQObject& o) {
  SQObjectPtr oval = PrintObjVal(o);
  Raise_Error("the index '%.200s' does not exist", _stringval(oval));
}

void SQVM::Raise_CompareError(const SQObject& o1, const SQObject& o2) {
  SQObjectPtr v1 = PrintObjVal(o1), v2 = PrintObjVal(o2);
  Raise_Error("comparsion between '%.50s' and '%.50s'", _stringval(v1), _stringval(v2));
}

void SQVM::Raise_ParamTypeError(SQInteger nparam, SQInteger typemask, SQInteger type) {
  char exptypes[256];
  exptypes[0] = '\0';
  size_t len = 0;
  const SQChar* last = nullptr;
  for (SQInteger i = 0; i < 24; i++) {
    SQInteger mask = 1 << i;
    if (typemask & mask) {
      const SQChar* name = sq_type_name(static_cast<SQObjectType>(mask));
      if (!name || (last && !std::strcmp(last, name))) continue;
      last = name;
      int n = std::snprintf(exptypes + len, sizeof(exptypes) - len, "%s%s", len ? "|" : "", name);
      if (n < 0 || static_cast<size_t>(n) >= sizeof(exptypes) - len) break;
      len += static_cast<size_t>(n);
    }
  }
  Raise_Error("parameter %d has an invalid type '%s' ; expected: '%s'", static_cast<int>(nparam),
              sq_type_name(static_cast<SQObjectType>(type)), exptypes);
}
