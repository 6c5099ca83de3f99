#include "engine/core/SaveSystem/kSaveSystem.h"

#include <atomic>

#include "engine/core/SaveSystem/kDeviceManagerWii.h"

namespace {
// The manager keeps its buffers on cache-line boundaries.
constexpr u32 kDeviceManagerAlignment = 64;
}  // namespace

kSaveSystem::kSaveSystem() {
  ktSingleton<kDeviceManagerBase>::destroy();
  ktSingleton<kDeviceManagerBase>::set(new (kDeviceManagerAlignment, kMemorySystem::whatHeap(this), nullptr, 0)
                                           kDeviceManagerWii());
}

kSaveSystem::~kSaveSystem() { ktSingleton<kDeviceManagerBase>::destroy(); }

bool kSaveSystem::initialise(const kToken& productName, u32 gameConstant, const kToken& third) {
  return manager() && manager()->initialise(productName, gameConstant, third);
}

bool kSaveSystem::tick(float timeStep) {
  if (manager()) manager()->update(timeStep);
  return false;
}

void kSaveSystem::startLoadSession(u32 owner) { if (manager()) manager()->startLoadSession(owner); }
void kSaveSystem::startSaveSession(u32 saveSize, u32 slot, u32 owner) {
  if (manager()) manager()->startSaveSession(saveSize, slot, owner);
}
void kSaveSystem::endSession() { if (manager()) manager()->endSession(); }
u32 kSaveSystem::getSessionState() { return manager() ? manager()->getSessionState() : eSessionCannotSave; }
void kSaveSystem::getDeviceList(ktArray<kToken>& names) const { if (manager()) manager()->getDeviceList(names); }
s32 kSaveSystem::selectDevice(u32 index) { return manager() ? manager()->selectDevice(index) : -1; }
bool kSaveSystem::slotExists(u32 slot) const { return manager() && manager()->slotExists(slot); }
u32 kSaveSystem::isSpaceAvailable(u32 a, u32 b) const { return manager() ? manager()->isSpaceAvailable(a, b) : 1; }
bool kSaveSystem::getSlotDescription(u32 slot, kString& description) const {
  return manager() && manager()->getSlotDescription(slot, description);
}
void kSaveSystem::requestSave(const kString& description, const u8* data) {
  if (manager()) manager()->requestSave(description, data);
}
void kSaveSystem::requestLoad(u32 slot, u8* buffer, u32 size) { if (manager()) manager()->requestLoad(slot, buffer, size); }
void kSaveSystem::selectYesNo(bool yes) { if (manager()) manager()->selectYesNo(yes); }
void kSaveSystem::selectOk() { if (manager()) manager()->selectOk(); }
bool kSaveSystem::isUserSignedIn(u32 user, bool online) const { return manager() && manager()->isUserSignedIn(user, online); }
void kSaveSystem::doLotCheckClearFileThanks(u32 slot) { if (manager()) manager()->doLotCheckClearFileThanks(slot); }

const kToken& kSaveSystem::getSpaceRequired() const { return manager() ? manager()->getSpaceRequired() : kToken::EMPTY; }
const kToken& kSaveSystem::getDeviceName() const { return manager() ? manager()->getDeviceName() : kToken::EMPTY; }

namespace {
std::atomic<bool> g_saveInHand{false};
std::atomic<bool> g_powerOffWaiting{false};
}  // namespace

void kSaveSystem::setSaveInHand(bool inHand) { g_saveInHand.store(inHand); }
bool kSaveSystem::isSaveInHand() { return g_saveInHand.load(); }
void kSaveSystem::setPowerOffWaiting(bool waiting) { g_powerOffWaiting.store(waiting); }
bool kSaveSystem::isPowerOffWaiting() { return g_powerOffWaiting.load(); }
