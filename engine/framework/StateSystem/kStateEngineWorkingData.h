#pragma once
// One owner's run-time data of a state machine: current and pending state, typed variables,
// the events and item uses recorded in the current state, a frame counter and a dirty flag.
// The shared definition is never copied per owner; everything here belongs to one owner.
#include <type_traits>

#include "engine/core/Foundation/kToken.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktArrayMap.h"
#include "engine/core/StandardLibrary/ktHashMap.h"

class kState;
class kStateItem;
class kiStateEngine;
class kiStateEngineOwner;

class kStateEngineWorkingData : public kObject {
 public:
  enum keDataPermissionType : u8 {
    PERMISSION_NONE = 0,
    PERMISSION_READ = 1,
    PERMISSION_WRITE = 2,
    PERMISSION_ALL = 3,
  };

  template <class T>
  struct kTValueWithPemissions {
    T value;
    u8 internalPermission;
    u8 externalPermission;
    const T& getValue() const { return value; }
  };

  struct tEventRecord {
    s32 frameStamp;  // the frame counter when the event was last recorded
    s32 count;       // recordings in the current state
  };

  explicit kStateEngineWorkingData(kiStateEngineOwner& owner);
  virtual ~kStateEngineWorkingData();
  kStateEngineWorkingData(const kStateEngineWorkingData&) = delete;
  kStateEngineWorkingData& operator=(const kStateEngineWorkingData&) = delete;

  void setStateEngine(kiStateEngine& engine) { m_pStateEngine = &engine; }
  kiStateEngine* getStateEngine() const { return m_pStateEngine; }
  kiStateEngineOwner& getStateEngineOwner() const { return m_owner; }

  // A new variable at its sorted place; a name already in that type's table is left as it is.
  void createIntValue(const kToken& name, keDataPermissionType internal, keDataPermissionType external, s32 value);
  void createFloatValue(const kToken& name, keDataPermissionType internal, keDataPermissionType external, float value);
  void createStringValue(const kToken& name, keDataPermissionType internal, keDataPermissionType external,
                         const kString& value);
  void createBoolValue(const kToken& name, keDataPermissionType internal, keDataPermissionType external, bool value);

  // Stores the value when the name is in that type's table; does not mark the data dirty.
  bool setDefaultVariableValue(const kToken& name, s32 value);
  bool setDefaultVariableValue(const kToken& name, float value);
  bool setDefaultVariableValue(const kToken& name, const kToken& value);
  bool setDefaultVariableValue(const kToken& name, bool value);
  template <class U>
  bool setDefaultVariableValue(const kToken&, U) = delete;

  // Stores the value and marks the data dirty (even for an unchanged value) when the name is
  // in that type's table; false otherwise. No permission is enforced at run time.
  bool setVariable(const kToken& name, s32 value, bool external);
  bool setVariable(const kToken& name, float value, bool external);
  bool setVariable(const kToken& name, const kToken& value, bool external);
  bool setVariable(const kToken& name, bool value, bool external);
  template <class U>
  bool setVariable(const kToken&, U, bool) = delete;

  // Copies the value when the name is in that type's table; out unchanged otherwise.
  bool getVariable(const kToken& name, s32& out, bool external) const;
  bool getVariable(const kToken& name, float& out, bool external) const;
  bool getVariable(const kToken& name, kToken& out, bool external) const;
  bool getVariable(const kToken& name, bool& out, bool external) const;

  void recordEvent(const kToken& name);
  // 0 when the event was not recorded in this state.
  s32 eventOccurranceCount(const kToken& name) const;
  // -1 when the event was not recorded in this state.
  s32 getFrameStamp(const kToken& name) const;

  void recordActionStateItemUsed(const kStateItem* item);
  s32 actionStateItemUsageCount(const kStateItem* item) const;

  void changeState(const kState& state);
  // The current state's end (a visual animation finished); true without a current state.
  bool endState();
  void reset(const kState& start);
  void tick(float seconds);

  const kState* getCurrentState() const { return m_pCurrentState; }
  const kState* getPendingState() const { return m_pPendingState; }
  s32 getFrameCounter() const { return m_frameCounter; }
  bool isDirty() const { return m_dirty; }

  // Most state changes one tick takes; a longer chain goes on at the next tick.
  static constexpr s32 MAX_STATE_CHANGES_PER_TICK = 5;
  static constexpr s32 RECORDS_KEPT_ON_CHANGE = 32;

 private:
  template <class T>
  using tTable = ktArrayMap<kToken, kTValueWithPemissions<T>>;

  template <class T>
  tTable<T>& table();
  template <class T>
  const tTable<T>& table() const {
    return const_cast<kStateEngineWorkingData*>(this)->table<T>();
  }
  template <class T>
  void createValue(const kToken& name, keDataPermissionType internal, keDataPermissionType external, const T& value);
  template <class T>
  bool storeValue(const kToken& name, const T& value, bool markDirty);
  template <class T>
  bool readValue(const kToken& name, T& out) const;

  void clearRecords();

  kiStateEngineOwner& m_owner;
  kiStateEngine* m_pStateEngine;
  const kState* m_pCurrentState;
  const kState* m_pPendingState;
  s32 m_frameCounter;
  tTable<s32> m_intValues;
  tTable<float> m_floatValues;
  tTable<kToken> m_stringValues;
  tTable<bool> m_boolValues;
  // Records of the current state. A state change empties them in place (a record whose
  // count is 0 is absent), so that the next state records without allocating; tables that
  // grew past RECORDS_KEPT_ON_CHANGE are freed instead.
  ktHashMap<kToken, tEventRecord, 1> m_eventRecords;
  ktHashMap<const kStateItem*, s32, 1> m_itemUseCounts;
  s32 m_usesInState;  // uses recorded since the last change: none means every count is 0
  bool m_dirty;
};
