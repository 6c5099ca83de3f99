#include "game/AvatarSystem/aControllerCommandStructure.h"

#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/framework/MessageSystem/kiMessageHandler.h"
#include "engine/framework/StateSystem/kStateEngine.h"

namespace aControllerCommandVariableChange {
template <class T>
void atVariableChanger<T>::setVariable(kStateEngine& engine) const {
  engine.setVariable(variableName, value);
}
template class atVariableChanger<bool>;
template class atVariableChanger<s32>;
template class atVariableChanger<float>;
template class atVariableChanger<kToken>;
}  // namespace aControllerCommandVariableChange

aControllerCommandStructure::aControllerCommandStructure()
    : moveSpeedRatio(0.0f),
      teleportOverTimeDuration(0.0f),
      hasFaceDirection(false),
      hasTeleport(false),
      hasTeleportOverTime(false),
      faceInstantly(false),
      hasMoveSpeedRatio(false) {}

aControllerCommandStructure::~aControllerCommandStructure() {
  for (s32 i = 0; i < variableChanges.getCount(); ++i) delete variableChanges[i];
}

void aControllerCommandStructure::turnToFace(const kVectorF3& direction, bool instantly) {
  faceDirection = direction;
  hasFaceDirection = true;
  faceInstantly = instantly;
}

void aControllerCommandStructure::setMoveSpeedRatio(float ratio) {
  moveSpeedRatio = ratio;
  hasMoveSpeedRatio = true;
}

void aControllerCommandStructure::teleport(const kVectorF3& position) {
  teleportPosition = position;
  hasTeleport = true;
}

void aControllerCommandStructure::teleportOverTime(const kVectorF3& position, float seconds) {
  teleportOverTimePosition = position;
  teleportOverTimeDuration = seconds;
  hasTeleportOverTime = true;
}

void aControllerCommandStructure::addEvent(const kToken& name) { events.add(name); }

template <class T>
void aControllerCommandStructure::addChange(const kToken& name, const T& value) {
  // A change that cannot be allocated is dropped; the other requests stay.
  addVariableChanger(new (kMemorySystem::whatHeap(this))
                         aControllerCommandVariableChange::atVariableChanger<T>(name, value));
}

void aControllerCommandStructure::addVariableChange(const kToken& name, s32 value) { addChange(name, value); }
void aControllerCommandStructure::addVariableChange(const kToken& name, float value) { addChange(name, value); }
void aControllerCommandStructure::addVariableChange(const kToken& name, const kToken& value) {
  addChange(name, value);
}
void aControllerCommandStructure::addVariableChange(const kToken& name, bool value) { addChange(name, value); }

void aControllerCommandStructure::addVariableChanger(tChanger* changer) {
  if (changer == nullptr) return;
  if (variableChanges.add(changer) == nullptr) delete changer;
}

void aControllerCommandStructure::addCommand(const kToken& name, const kMessageVariantArray& arguments) {
  commands.add(tCommand{name, arguments});
}

void aControllerCommandStructure::receiveStateEngineDataChanges(kStateEngine& engine) const {
  for (s32 i = 0; i < events.getCount(); ++i) engine.setEvent(events[i]);
  for (s32 i = 0; i < variableChanges.getCount(); ++i) variableChanges[i]->setVariable(engine);
}

void aControllerCommandStructure::receiveCommands(kiMessageHandler& handler) const {
  for (s32 i = 0; i < commands.getCount(); ++i) handler.processMessage(commands[i].name, commands[i].arguments);
}
