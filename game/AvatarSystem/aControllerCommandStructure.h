#pragma once
// What a controller asks of its character in one tick: state-machine events, typed variable
// changes, named commands, a facing request, a teleport, a timed move and a movement-speed
// ratio. Built empty, filled by a controller, applied once by the control manager and
// destroyed. The single-valued requests keep the last call; the lists keep every call.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Math/kVectorF3.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/framework/MessageSystem/kMessageVariant.h"

class kStateEngine;
class kiMessageHandler;

namespace aControllerCommandVariableChange {

class aiVariableChanger : public kObject {
 public:
  virtual ~aiVariableChanger() = default;
  virtual void setVariable(kStateEngine&) const {}
};

// T is one of bool, s32, float and kToken: the types a state variable can hold.
template <class T>
class atVariableChanger : public aiVariableChanger {
 public:
  atVariableChanger(const kToken& name, const T& value) : value(value), variableName(name) {}
  void setVariable(kStateEngine& engine) const override;

  T value;
  kToken variableName;
};

}  // namespace aControllerCommandVariableChange

class aControllerCommandStructure {
 public:
  struct tCommand {
    kToken name;
    kMessageVariantArray arguments;
  };
  typedef aControllerCommandVariableChange::aiVariableChanger tChanger;

  aControllerCommandStructure();
  ~aControllerCommandStructure();
  aControllerCommandStructure(const aControllerCommandStructure&) = delete;
  aControllerCommandStructure& operator=(const aControllerCommandStructure&) = delete;

  // ---- filling --------------------------------------------------------------------------
  void turnToFace(const kVectorF3& direction, bool instantly);
  void setMoveSpeedRatio(float ratio);
  void teleport(const kVectorF3& position);
  void teleportOverTime(const kVectorF3& position, float seconds);
  void addEvent(const kToken& name);
  void addVariableChange(const kToken& name, s32 value);
  void addVariableChange(const kToken& name, float value);
  void addVariableChange(const kToken& name, const kToken& value);
  void addVariableChange(const kToken& name, bool value);
  // Other argument types would silently pick an overload above.
  template <class U>
  void addVariableChange(const kToken&, U) = delete;
  void addCommand(const kToken& name, const kMessageVariantArray& arguments);
  // Takes ownership of a changer made in the structure's heap; a null one is ignored.
  void addVariableChanger(tChanger* changer);

  // ---- applying -------------------------------------------------------------------------
  // Every event in order, then every variable change in order.
  void receiveStateEngineDataChanges(kStateEngine& engine) const;
  // Every command in order, as a message to the handler.
  void receiveCommands(kiMessageHandler& handler) const;

  // ---- reading --------------------------------------------------------------------------
  const kVectorF3& getFaceDirection() const { return faceDirection; }
  bool hasFaceDirectionRequest() const { return hasFaceDirection; }
  bool isFaceInstantly() const { return faceInstantly; }
  const kVectorF3& getMoveDirection() const { return moveDirection; }
  void setMoveDirection(const kVectorF3& direction) { moveDirection = direction; }
  bool hasMoveSpeedRatioRequest() const { return hasMoveSpeedRatio; }
  float getMoveSpeedRatio() const { return moveSpeedRatio; }
  bool hasTeleportRequest() const { return hasTeleport; }
  const kVectorF3& getTeleportPosition() const { return teleportPosition; }
  bool hasTeleportOverTimeRequest() const { return hasTeleportOverTime; }
  const kVectorF3& getTeleportOverTimePosition() const { return teleportOverTimePosition; }
  float getTeleportOverTimeDuration() const { return teleportOverTimeDuration; }
  const ktArray<tCommand>& getCommands() const { return commands; }
  const ktArray<tChanger*>& getVariableChanges() const { return variableChanges; }
  const ktArray<kToken>& getEvents() const { return events; }

 private:
  template <class T>
  void addChange(const kToken& name, const T& value);

  kVectorF3 faceDirection;
  kVectorF3 moveDirection;
  kVectorF3 teleportPosition;
  kVectorF3 teleportOverTimePosition;
  ktArray<tCommand> commands;
  ktArray<tChanger*> variableChanges;
  ktArray<kToken> events;
  float moveSpeedRatio;
  float teleportOverTimeDuration;
  bool hasFaceDirection : 1;
  bool hasTeleport : 1;
  bool hasTeleportOverTime : 1;
  bool faceInstantly : 1;
  bool hasMoveSpeedRatio : 1;
};
