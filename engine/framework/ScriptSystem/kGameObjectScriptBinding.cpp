// The script class "kGameObject": scripts read and move an object and send it any message as
// if it were a method. Instances hold the object's script handle, never its address.
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/ScriptSystem/SqPlus.h"
#include "engine/framework/ScriptSystem/SquirrelVM.h"

namespace {
kGameObject* gameObjectBindingSelf(HSQUIRRELVM v) {
  kGameObject* self = SqPlus::GetGameObject(v, 1);
  if (self == nullptr) sq_throwerror(v, SqPlus::ERROR_INVALID_INSTANCE);
  return self;
}

// Objects come from their records and archetypes: one made by a script would have neither.
SQInteger gameObjectBindingConstruct(HSQUIRRELVM v) {
  return sq_throwerror(v, "kGameObject cannot be constructed from a script");
}

SQInteger gameObjectBindingRedispatch(HSQUIRRELVM v) {
  kGameObject* self = gameObjectBindingSelf(v);
  if (self == nullptr) return SQ_ERROR;
  return self->redispatch(v);
}

SQInteger gameObjectBindingGet(HSQUIRRELVM v) {
  kGameObject* self = gameObjectBindingSelf(v);
  if (self == nullptr) return SQ_ERROR;
  const char* name = nullptr;
  if (!SqPlus::GetStringArg(v, 2, name)) return sq_throwerror(v, SqPlus::ERROR_BAD_ARGUMENT);
  self->_get(name);
  sq_newclosure(v, &gameObjectBindingRedispatch, 0);
  return 1;
}

SQInteger gameObjectBindingTypeof(HSQUIRRELVM v) {
  kGameObject* self = gameObjectBindingSelf(v);
  if (self == nullptr) return SQ_ERROR;
  sq_pushstring(v, self->_typeof(), -1);
  return 1;
}

SQInteger gameObjectBindingGetPosition(HSQUIRRELVM v) {
  kGameObject* self = gameObjectBindingSelf(v);
  if (self == nullptr) return SQ_ERROR;
  SqPlus::PushVector(v, self->getPosition());
  return 1;
}

SQInteger gameObjectBindingSetPosition(HSQUIRRELVM v) {
  kGameObject* self = gameObjectBindingSelf(v);
  if (self == nullptr) return SQ_ERROR;
  kVectorF3* position = SqPlus::GetVector(v, 2);
  if (position == nullptr) return sq_throwerror(v, SqPlus::ERROR_BAD_ARGUMENT);
  self->setPosition(*position);
  return 0;
}

SQInteger gameObjectBindingGetName(HSQUIRRELVM v) {
  kGameObject* self = gameObjectBindingSelf(v);
  if (self == nullptr) return SQ_ERROR;
  const kToken& name = self->getName();
  sq_pushstring(v, name.str(), static_cast<SQInteger>(name.length()));
  return 1;
}
}  // namespace

void kGameObject::staticScriptInitFunction() {
  SquirrelObject cls = SqPlus::RegisterClassType(SquirrelVM::_VM, "kGameObject", nullptr, SqPlus::GameObjectTag(),
                                                 &gameObjectBindingConstruct);
  if (cls.IsNull()) return;
  SqPlus::BindFunction(cls, "_get", &gameObjectBindingGet);
  SqPlus::BindFunction(cls, "_typeof", &gameObjectBindingTypeof);
  SqPlus::BindFunction(cls, "getPosition", &gameObjectBindingGetPosition);
  SqPlus::BindFunction(cls, "setPosition", &gameObjectBindingSetPosition);
  SqPlus::BindFunction(cls, "getName", &gameObjectBindingGetName);
}

kGameObject::tRedispatch kGameObject::_get(const char* name) {
  m_redispatchName = kToken(name != nullptr ? name : "");
  return &kGameObject::redispatch;
}

s32 kGameObject::redispatch(HSQUIRRELVM v) {
  kMessageVariantArray args;
  SqPlus::ReadVariants(v, 2, args);
  const kToken name = m_redispatchName;
  processMessage(name, args);
  return 0;
}

const char* kGameObject::_typeof() const { return typeinfo().name; }
