#include "engine/framework/ScriptSystem/aGameObjectScript.h"

#include <cstdlib>
#include <new>

#include "engine/framework/GameCameraSystem/kGameCameraManager.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/GameObjectSystem/kEventScriptCallback.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/InventorySystem/kInventory.h"
#include "engine/framework/ScriptSystem/SqPlus.h"
#include "engine/framework/ScriptSystem/SquirrelVM.h"
#include "engine/framework/ScriptSystem/aScriptedSequence.h"
#include "engine/framework/ScriptSystem/kScriptObjectTable.h"

K_IMPLEMENT_REGISTER_FACTORY(aGameObjectScript)

const kFrameworkTypeInfo aGameObjectScript::s_typeinfo = {"aGameObjectScript", nullptr};
aGameObjectScript::tDamageMaskLookup aGameObjectScript::s_damageMaskLookup = nullptr;

aGameObjectScript::aGameObjectScript() : m_selfHandle(0) {}

aGameObjectScript::~aGameObjectScript() {
  // The timers this script made die with it.
  ktArray<kGameObject*> created(m_createdObjects);
  m_createdObjects.clear();
  kGameObjectManager* manager = getManager();
  for (s32 i = 0; i < created.getCount(); ++i) {
    kGameObjectManager* owner = created[i]->getGameObjectManager();
    if (owner == nullptr) owner = manager;
    if (owner == nullptr) continue;
    owner->deregisterReference(*created[i], *this);
    owner->destroyGameObject(*created[i]);
  }
}

void aGameObjectScript::detachReference(kGameObject& object) {
  for (s32 i = m_createdObjects.getCount() - 1; i >= 0; --i)
    if (m_createdObjects[i] == &object) m_createdObjects.removeAt(i);
}

kGameObject* aGameObjectScript::getSelf() const { return kScriptObjectTable::resolve(m_selfHandle); }

void aGameObjectScript::setSelf(kGameObject* object) {
  m_selfHandle = object != nullptr ? kScriptObjectTable::acquire(*object) : 0;
}

kiGameLevel* aGameObjectScript::getLevel() const {
  kGameObject* self = getSelf();
  return self != nullptr ? self->getGameLevel() : nullptr;
}

kGameObjectManager* aGameObjectScript::getManager() const {
  kGameObject* self = getSelf();
  return self != nullptr ? self->getGameObjectManager() : nullptr;
}

kGameObject* aGameObjectScript::getGameObject(const kToken& name) {
  kGameObjectManager* manager = getManager();
  return manager != nullptr ? manager->getGameObject(name) : nullptr;
}

kGameObject* aGameObjectScript::getPlayer(s32 number) {
  kiGameLevel* level = getLevel();
  if (level == nullptr || number < 1 || number > level->getLogicalPlayerCount()) return nullptr;
  return level->getLogicalPlayer(number - 1);
}

kGameObject* aGameObjectScript::createTimer() {
  kGameObject* self = getSelf();
  kGameObjectManager* manager = getManager();
  if (self == nullptr || manager == nullptr) return nullptr;
  kGameObject* timer = manager->createGameObject(kToken("Timer"), self->getTransform());
  if (timer == nullptr) return nullptr;
  manager->registerReference(*timer, *this);
  m_createdObjects.add(timer);
  timer->attachRigidlyToObject(*self, kToken("AnimNode"), kTransform(), false);
  return timer;
}

void aGameObjectScript::destroyGameObject(kGameObject* object) {
  kGameObjectManager* manager = getManager();
  if (object != nullptr && manager != nullptr) manager->destroyGameObject(*object);
}

void aGameObjectScript::wait() {
  kGameObject* self = getSelf();
  if (self != nullptr && self->typeinfo().isKindOf(aScriptedSequence::s_typeinfo))
    static_cast<aScriptedSequence*>(self)->wait();
}

float aGameObjectScript::rand() {
  // The script range is the console library's: 0 to 32767, so both ends are reachable.
  return static_cast<float>(std::rand() & 0x7FFF) / 32767.0f;
}

void aGameObjectScript::screenShake(float lifeTime, float strength) {
  kiGameLevel* level = getLevel();
  kGameCameraManager* cameras = level != nullptr ? level->getGameCameraManager() : nullptr;
  if (cameras != nullptr) cameras->createCameraShake(lifeTime, strength);
}

void aGameObjectScript::inventoryAddItem(const kToken& name, s32 count) {
  kiGameLevel* level = getLevel();
  if (kInventory* inventory = level != nullptr ? level->getInventory() : nullptr) inventory->addItem(name, false, count);
}

void aGameObjectScript::inventoryRemoveItem(const kToken& name, s32 count) {
  kiGameLevel* level = getLevel();
  if (kInventory* inventory = level != nullptr ? level->getInventory() : nullptr) inventory->removeItem(name, count);
}

bool aGameObjectScript::inventoryHasItem(const kToken& name, s32 count) {
  kiGameLevel* level = getLevel();
  const kInventory* inventory = level != nullptr ? level->getInventory() : nullptr;
  return inventory != nullptr && inventory->exists(name, count);
}

void aGameObjectScript::playMusic(const kToken& track) {
  kiGameLevel* level = getLevel();
  if (level == nullptr) return;
  kMessageVariantArray args(track);
  level->broadcastLevelMessage(kToken("message_playMusic"), args);
}

u32 aGameObjectScript::convertToDamageMask(const kToken& name) const {
  return s_damageMaskLookup != nullptr ? s_damageMaskLookup(name) : 0u;
}

// ---- script bindings ------------------------------------------------------------------------

namespace {
const char s_objectScriptTag = 0;
SQUserPointer objectScriptTag() { return const_cast<char*>(&s_objectScriptTag); }

SQInteger objectScriptRelease(SQUserPointer p, SQInteger) {
  if (p != nullptr) {
    static_cast<aGameObjectScript*>(p)->~aGameObjectScript();
    sq_free(p, sizeof(aGameObjectScript));
  }
  return 1;
}

SQInteger objectScriptConstruct(HSQUIRRELVM v) {
  void* block = sq_malloc(sizeof(aGameObjectScript));
  if (block == nullptr) return sq_throwerror(v, "out of memory");
  aGameObjectScript* script = new (block) aGameObjectScript();
  sq_setinstanceup(v, 1, script);
  sq_setreleasehook(v, 1, &objectScriptRelease);
  return 1;
}

aGameObjectScript* objectScriptSelf(HSQUIRRELVM v) {
  SQUserPointer p = nullptr;
  if (sq_gettype(v, 1) != OT_INSTANCE || SQ_FAILED(sq_getinstanceup(v, 1, &p, objectScriptTag())) || p == nullptr) {
    sq_reseterror(v);
    sq_throwerror(v, SqPlus::ERROR_INVALID_INSTANCE);
    return nullptr;
  }
  return static_cast<aGameObjectScript*>(p);
}

#define QV_OBJECT_SCRIPT_SELF()                       \
  aGameObjectScript* script = objectScriptSelf(v);    \
  if (script == nullptr) return SQ_ERROR

#define QV_BAD_ARGUMENT() return sq_throwerror(v, SqPlus::ERROR_BAD_ARGUMENT)

// A game-object argument must be a "kGameObject" instance whose object still lives.
bool objectScriptObjectArg(HSQUIRRELVM v, s32 index, kGameObject*& out) {
  out = SqPlus::GetGameObject(v, index);
  return out != nullptr;
}

bool objectScriptTokenArg(HSQUIRRELVM v, s32 index, kToken& out) {
  const char* text = nullptr;
  if (!SqPlus::GetStringArg(v, index, text)) return false;
  out = kToken(text);
  return true;
}

SQInteger osTypeof(HSQUIRRELVM v) {
  QV_OBJECT_SCRIPT_SELF();
  kGameObject* self = script->getSelf();
  sq_pushstring(v, self != nullptr ? self->typeinfo().name : aGameObjectScript::s_typeinfo.name, -1);
  return 1;
}

SQInteger osGetSelf(HSQUIRRELVM v) {
  QV_OBJECT_SCRIPT_SELF();
  SqPlus::PushGameObject(v, script->getSelf());
  return 1;
}

SQInteger osSetSelf(HSQUIRRELVM v) {
  QV_OBJECT_SCRIPT_SELF();
  kGameObject* object = nullptr;
  if (!objectScriptObjectArg(v, 2, object)) QV_BAD_ARGUMENT();
  script->setSelf(object);
  return 0;
}

SQInteger osGetGameObject(HSQUIRRELVM v) {
  QV_OBJECT_SCRIPT_SELF();
  kToken name;
  if (!objectScriptTokenArg(v, 2, name)) QV_BAD_ARGUMENT();
  SqPlus::PushGameObject(v, script->getGameObject(name));
  return 1;
}

SQInteger osCreateTimer(HSQUIRRELVM v) {
  QV_OBJECT_SCRIPT_SELF();
  SqPlus::PushGameObject(v, script->createTimer());
  return 1;
}

SQInteger osGetPlayer(HSQUIRRELVM v) {
  QV_OBJECT_SCRIPT_SELF();
  s32 number = 0;
  if (!SqPlus::GetIntArg(v, 2, number)) QV_BAD_ARGUMENT();
  SqPlus::PushGameObject(v, script->getPlayer(number));
  return 1;
}

SQInteger osNothing(HSQUIRRELVM v) {
  QV_OBJECT_SCRIPT_SELF();
  (void)script;
  return 0;
}

SQInteger osWait(HSQUIRRELVM v) {
  QV_OBJECT_SCRIPT_SELF();
  script->wait();
  return 0;
}

SQInteger osShowText(HSQUIRRELVM v) {
  QV_OBJECT_SCRIPT_SELF();
  (void)script;
  s32 a = 0;
  s32 b = 0;
  kToken text;
  if (!SqPlus::GetIntArg(v, 2, a) || !SqPlus::GetIntArg(v, 3, b) || !objectScriptTokenArg(v, 4, text))
    QV_BAD_ARGUMENT();
  return 0;
}

SQInteger osDestroyGameObject(HSQUIRRELVM v) {
  QV_OBJECT_SCRIPT_SELF();
  kGameObject* object = nullptr;
  if (!objectScriptObjectArg(v, 2, object)) QV_BAD_ARGUMENT();
  script->destroyGameObject(object);
  return 0;
}

SQInteger osScreenShake(HSQUIRRELVM v) {
  QV_OBJECT_SCRIPT_SELF();
  float lifeTime = 0.0f;
  float strength = 0.0f;
  if (!SqPlus::GetFloatArg(v, 2, lifeTime) || !SqPlus::GetFloatArg(v, 3, strength)) QV_BAD_ARGUMENT();
  script->screenShake(lifeTime, strength);
  return 0;
}

SQInteger osPlayDialog(HSQUIRRELVM v) {
  QV_OBJECT_SCRIPT_SELF();
  (void)script;
  kToken name;
  if (!objectScriptTokenArg(v, 2, name)) QV_BAD_ARGUMENT();
  return 0;
}

SQInteger osPlayMusic(HSQUIRRELVM v) {
  QV_OBJECT_SCRIPT_SELF();
  kToken name;
  if (!objectScriptTokenArg(v, 2, name)) QV_BAD_ARGUMENT();
  script->playMusic(name);
  return 0;
}

SQInteger osRand(HSQUIRRELVM v) {
  QV_OBJECT_SCRIPT_SELF();
  sq_pushfloat(v, script->rand());
  return 1;
}

SQInteger osInventory(HSQUIRRELVM v, s32 which) {
  QV_OBJECT_SCRIPT_SELF();
  kToken name;
  s32 count = 0;
  if (!objectScriptTokenArg(v, 2, name) || !SqPlus::GetIntArg(v, 3, count)) QV_BAD_ARGUMENT();
  if (which == 0) script->inventoryAddItem(name, count);
  else if (which == 1) script->inventoryRemoveItem(name, count);
  else {
    sq_pushbool(v, script->inventoryHasItem(name, count) ? SQTrue : SQFalse);
    return 1;
  }
  return 0;
}
SQInteger osInventoryAdd(HSQUIRRELVM v) { return osInventory(v, 0); }
SQInteger osInventoryRemove(HSQUIRRELVM v) { return osInventory(v, 1); }
SQInteger osInventoryHas(HSQUIRRELVM v) { return osInventory(v, 2); }

// The variable arguments from index first on as a filter.
void objectScriptFilter(HSQUIRRELVM v, s32 first, kMessageVariantArray& filter) { SqPlus::ReadVariants(v, first, filter); }

kToken objectScriptOptionalToken(HSQUIRRELVM v, s32 index) {
  const char* text = nullptr;
  if (index <= sq_gettop(v) && SqPlus::GetStringArg(v, index, text)) return kToken(text);
  return kToken();
}

SQInteger osSynchronizeTo(HSQUIRRELVM v) {
  QV_OBJECT_SCRIPT_SELF();
  kGameObject* self = script->getSelf();
  if (self == nullptr || !self->typeinfo().isKindOf(aScriptedSequence::s_typeinfo)) return 0;
  kGameObject* object = sq_gettop(v) >= 2 ? SqPlus::GetGameObject(v, 2) : nullptr;
  if (object == nullptr) return 0;
  kMessageVariantArray filter;
  objectScriptFilter(v, 4, filter);
  static_cast<aScriptedSequence*>(self)->synchronizeTo(object, objectScriptOptionalToken(v, 3), filter);
  return 0;
}

SQInteger osRegisterCallbackEvent(HSQUIRRELVM v) {
  QV_OBJECT_SCRIPT_SELF();
  kGameObject* self = script->getSelf();
  kGameObject* object = sq_gettop(v) >= 2 ? SqPlus::GetGameObject(v, 2) : nullptr;
  if (object == nullptr || self == nullptr) return 0;
  kMessageVariantArray filter;
  objectScriptFilter(v, 5, filter);
  const kToken functionName = objectScriptOptionalToken(v, 4);
  const kToken eventName = objectScriptOptionalToken(v, 3);
  kEventScriptCallback callback(functionName);
  object->registerEventCallback(callback, *self, eventName, filter, true);
  return 0;
}

SQInteger osConvertToDamageMask(HSQUIRRELVM v) {
  QV_OBJECT_SCRIPT_SELF();
  u32 mask = 0;
  const s32 top = static_cast<s32>(sq_gettop(v));
  for (s32 i = 2; i <= top; ++i) {
    const char* text = nullptr;
    if (SqPlus::GetStringArg(v, i, text)) mask |= script->convertToDamageMask(kToken(text));
  }
  sq_pushinteger(v, static_cast<SQInteger>(mask));
  return 1;
}

// ---- the HUD family: each sends one level message with its arguments ----

enum keHudArgs { eHudInt, eHudIntVector, eHudIntToken, eHudIntTokenToken, eHudIntTokenVector, eHudIntTokenTokenFloat };

struct tHudFunction {
  const char* scriptName;
  const char* message;
  keHudArgs args;
};

const tHudFunction s_hudFunctions[] = {
    {"hud_fadeRemove", "message_fadeRemove", eHudInt},
    {"hud_fadeOutToBlack", "message_fadeOutToBlack", eHudInt},
    {"hud_fadeInFromBlack", "message_fadeInFromBlack", eHudInt},
    {"hud_fadeOutToBlackIris", "message_fadeOutToBlackIris", eHudInt},
    {"hud_fadeInFromBlackIris", "message_fadeInFromBlackIris", eHudInt},
    {"hud_fadeOutToBlackSwipe", "message_fadeOutToBlackSwipe", eHudInt},
    {"hud_fadeInFromBlackSwipe", "message_fadeInFromBlackSwipe", eHudInt},
    {"hud_letterBoxEnter", "message_letterBoxEnter", eHudInt},
    {"hud_letterBoxExit", "message_letterBoxExit", eHudInt},
    {"hud_clockActivate", "message_clockActivate", eHudInt},
    {"hud_clockDeactivate", "message_clockDeactivate", eHudInt},
    {"hud_clockTextSet", "message_clockTextSet", eHudIntToken},
    {"hud_clockTextColourSet", "message_clockTextColourSet", eHudIntVector},
    {"hud_inventoryIconActivate", "message_inventoryIconActivate", eHudIntToken},
    {"hud_inventoryIconDeactivate", "message_inventoryIconDeactivate", eHudIntToken},
    {"hud_inventoryTextSet", "message_inventoryTextSet", eHudIntTokenToken},
    {"hud_inventoryTextColourSet", "message_inventoryTextColourSet", eHudIntTokenVector},
    {"hud_nifActivate", "message_hudNifActivate", eHudIntTokenTokenFloat},
};
constexpr s32 kHudFunctionCount = static_cast<s32>(sizeof(s_hudFunctions) / sizeof(s_hudFunctions[0]));

SQInteger osHud(HSQUIRRELVM v) {
  // The free variable (last on the stack) is the function's index in the table.
  SQInteger which = -1;
  const SQInteger top = sq_gettop(v);
  if (SQ_FAILED(sq_getinteger(v, top, &which)) || which < 0 || which >= kHudFunctionCount) return SQ_ERROR;
  sq_pop(v, 1);
  QV_OBJECT_SCRIPT_SELF();
  const tHudFunction& hud = s_hudFunctions[which];
  s32 number = 0;
  kToken a;
  kToken b;
  kVectorF3* colour = nullptr;
  float f = 0.0f;
  if (!SqPlus::GetIntArg(v, 2, number)) QV_BAD_ARGUMENT();
  kMessageVariantArray args;
  args.add(kMessageVariant(number));
  switch (hud.args) {
    case eHudInt: break;
    case eHudIntVector:
      if ((colour = SqPlus::GetVector(v, 3)) == nullptr) QV_BAD_ARGUMENT();
      args.add(kMessageVariant(*colour));
      break;
    case eHudIntToken:
      if (!objectScriptTokenArg(v, 3, a)) QV_BAD_ARGUMENT();
      args.add(kMessageVariant(a));
      break;
    case eHudIntTokenToken:
      if (!objectScriptTokenArg(v, 3, a) || !objectScriptTokenArg(v, 4, b)) QV_BAD_ARGUMENT();
      args.add(kMessageVariant(a));
      args.add(kMessageVariant(b));
      break;
    case eHudIntTokenVector:
      if (!objectScriptTokenArg(v, 3, a) || (colour = SqPlus::GetVector(v, 4)) == nullptr) QV_BAD_ARGUMENT();
      args.add(kMessageVariant(a));
      args.add(kMessageVariant(*colour));
      break;
    case eHudIntTokenTokenFloat:
      if (!objectScriptTokenArg(v, 3, a) || !objectScriptTokenArg(v, 4, b) || !SqPlus::GetFloatArg(v, 5, f))
        QV_BAD_ARGUMENT();
      args.add(kMessageVariant(a));
      args.add(kMessageVariant(b));
      args.add(kMessageVariant(f));
      break;
  }
  kGameObject* self = script->getSelf();
  kiGameLevel* level = self != nullptr ? self->getGameLevel() : nullptr;
  if (level != nullptr) level->broadcastLevelMessage(kToken(hud.message), args);
  return 0;
}

#undef QV_OBJECT_SCRIPT_SELF
#undef QV_BAD_ARGUMENT
}  // namespace

void aGameObjectScript::staticScriptInitFunction() {
  HSQUIRRELVM v = SquirrelVM::_VM;
  SquirrelObject cls = SqPlus::RegisterClassType(v, "aGameObjectScript", nullptr, objectScriptTag(),
                                                 &objectScriptConstruct);
  if (cls.IsNull()) return;
  struct tBinding {
    const char* name;
    SQFUNCTION function;
  };
  static const tBinding s_bindings[] = {
      {"_typeof", &osTypeof},
      {"getSelf", &osGetSelf},
      {"getGameObject", &osGetGameObject},
      {"createTimer", &osCreateTimer},
      {"getPlayer", &osGetPlayer},
      {"debugBreak", &osNothing},
      {"wait", &osWait},
      {"showText", &osShowText},
      {"setSelf", &osSetSelf},
      {"destroyGameObject", &osDestroyGameObject},
      {"screenShake", &osScreenShake},
      {"playDialog", &osPlayDialog},
      {"playMusic", &osPlayMusic},
      {"rand", &osRand},
      {"Inventory_AddItem", &osInventoryAdd},
      {"Inventory_RemoveItem", &osInventoryRemove},
      {"Inventory_HasItem", &osInventoryHas},
      {"synchronizeTo", &osSynchronizeTo},
      {"registerCallbackEvent", &osRegisterCallbackEvent},
      {"convertToDamageMask", &osConvertToDamageMask},
  };
  for (const tBinding& binding : s_bindings) SqPlus::BindFunction(cls, binding.name, binding.function);
  const SQInteger top = sq_gettop(v);
  for (s32 i = 0; i < kHudFunctionCount; ++i) {
    sq_pushobject(v, cls.GetObjectHandle());
    sq_pushstring(v, s_hudFunctions[i].scriptName, -1);
    sq_pushinteger(v, i);
    sq_newclosure(v, &osHud, 1);
    sq_newslot(v, -3, SQFalse);
    sq_settop(v, top);
  }
}
