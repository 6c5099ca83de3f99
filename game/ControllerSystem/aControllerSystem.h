#pragma once
// The game's front door to input: one local controller per controller slot, each with its
// own mapping loaded from one controller-mapping file; every frame's tick; action queries
// over all slots; the list of active controllers (the ones the current players use); and a
// new choice of mapping block whenever a device is plugged into or pulled out of a slot.
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/InputSystem/kABCInputConnectReceiver.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktArrayMap.h"
#include "engine/core/StandardLibrary/ktHashMap.h"
#include "engine/core/StandardLibrary/ktSingleton.h"
#include "game/ControllerSystem/aLocalController.h"
#include "game/ControllerSystem/aiController.h"
#include "platform/types.h"

class kXmlDocument;

class aControllerSystem : public kObject, public kABCInputConnectReceiver, public ktSingleton<aControllerSystem> {
 public:
  // Action names are numbered 1 to 255.
  static constexpr s32 MAX_INPUT_NAMES = 255;

  // Registers for connect and disconnect notices with the input system.
  aControllerSystem();
  ~aControllerSystem() override;
  aControllerSystem(const aControllerSystem&) = delete;
  aControllerSystem& operator=(const aControllerSystem&) = delete;

  // Creates a local controller per slot, then loads the mapping file (a disc path, read
  // through the engine's file system). False when the file cannot be loaded, holds no mapping
  // block, names a device or input it does not know (or an input it cannot read), has a block
  // left with no action or none the console can use (each said in a line naming the file) or
  // names more than 255 actions. The blocks read stay in use whatever went wrong.
  bool initialize(const kString& mappingFile);
  bool initialiseMapping(const kString& mappingFile);
  // Whether the last mapping file loaded gave a mapping that works as written: without it a
  // control the file meant to give is missing, or none works at all.
  bool hasMapping() const { return m_hasMapping; }
  // Numbers the action names of every block; false at the 256th distinct name.
  bool createInputNameMap(kXmlDocument& document);
  // Ticks every local controller in slot order.
  void tick(float timeStep);

  // Appends the slot's controller to the active list unless it is there or the slot is unknown.
  void activateController(s32 slot);
  void deactivateControllers();
  // The active controller at an index, null out of range.
  aiController* getActiveController(s32 index) const;
  // The port of the active controller at an index; -1 out of range or when that controller
  // is not a local one.
  s32 getActiveControllerPort(s32 index) const;
  // 0 to the active count - 1.
  void getLocalActiveControllerIds(ktArray<s32>& ids) const;
  // The ports of the active local controllers, in activation order.
  void getLocalActiveControllerPorts(ktArray<s32>& ports) const;
  s32 getActiveControllerCount() const { return m_activeControllers.getCount(); }

  // Over every slot, active or not. The port forms store the lowest slot that answered true
  // and leave port untouched otherwise.
  bool isInputTriggered(const kToken& action) const;
  bool isInputTriggered(const kToken& action, s32& port) const;
  bool isInputActive(const kToken& action) const;
  bool isInputActive(const kToken& action, s32& port) const;
  bool isInputReleased(const kToken& action) const;

  // A slot's devices changed: it chooses its mapping block again (once a mapping is loaded).
  void onConnect(s32 port, s32 flags) override;
  void onDisconnect(s32 port, s32 flags) override;

  // Told after a slot chose its mapping block: at the mapping's load for the slots that have
  // a controller, then on every plug or unplug. The devices of the block in use, or selected
  // false when no block fits.
  typedef void (*tSelectionHook)(s32 slot, bool selected, u32 devices, void* context);
  static void setSelectionHook(tSelectionHook hook, void* context);

  // The slot's local controller, or null.
  aLocalController* getLocalController(s32 slot) const;
  s32 getLocalControllerCount() const { return m_localControllers.getCount(); }
  // The number of an action name (0 when it has none), and the name of a number.
  u32 getInputNameNumber(const kToken& name) const;
  kToken getInputName(u32 number) const;
  s32 getInputNameCount() const { return m_inputNameNumbers.getCount(); }
  const kString& getMappingFile() const { return m_mappingFile; }

 private:
  bool isInputTriggeredHelper(const kToken& action, s32* port) const;
  bool isInputActiveHelper(const kToken& action, s32* port) const;
  // The active controller as a local one, or null.
  const aLocalController* asLocalController(const aiController* controller) const;
  void reselect(s32 slot);
  static void reportSelection(const aLocalController& controller);

  ktArrayMap<s32, aLocalController*> m_localControllers;
  ktArray<aiController*> m_activeControllers;
  kString m_mappingFile;
  bool m_hasMapping = false;
  ktHashMap<kToken, u8, 0, 31> m_inputNameNumbers;
  ktHashMap<u32, kToken, 0, 31> m_inputNames;
};
