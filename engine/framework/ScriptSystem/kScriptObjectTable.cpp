#include "engine/framework/ScriptSystem/kScriptObjectTable.h"

#include <unordered_map>

#include "engine/framework/GameObjectSystem/kGameObject.h"

namespace {
struct tScriptObjectTableData {
  std::unordered_map<u32, kGameObject*> objects;
  u32 nextHandle = 1;
};

tScriptObjectTableData& scriptObjectTableData() {
  static tScriptObjectTableData s_data;
  return s_data;
}
}  // namespace

u32 kScriptObjectTable::acquire(kGameObject& object) {
  if (object.getScriptHandle() != 0) return object.getScriptHandle();
  tScriptObjectTableData& data = scriptObjectTableData();
  u32 handle = data.nextHandle++;
  if (handle == 0) handle = data.nextHandle++;
  data.objects[handle] = &object;
  object.setScriptHandle(handle);
  return handle;
}

kGameObject* kScriptObjectTable::resolve(u32 handle) {
  if (handle == 0) return nullptr;
  tScriptObjectTableData& data = scriptObjectTableData();
  auto it = data.objects.find(handle);
  return it != data.objects.end() ? it->second : nullptr;
}

void kScriptObjectTable::forget(kGameObject& object) {
  if (object.getScriptHandle() == 0) return;
  scriptObjectTableData().objects.erase(object.getScriptHandle());
  object.setScriptHandle(0);
}

s32 kScriptObjectTable::getLiveCount() { return static_cast<s32>(scriptObjectTableData().objects.size()); }
