#pragma once
// The sample kind that prints what a level tells: each start and end of the level events its
// kind names ("events") and each level message whose name its kind names ("messages"; a name
// ending in '*' stands for every name it begins). One line each, the instigator by id and
// name, the arguments by kind, so runs can be compared line by line. It also prints each
// effect (every object of the "Effect" mask) made and gone, by its kind's name, and each second
// the positions of the objects its kind names ("positions"), each switch of the host's motor
// of remotes 0 and 1 (a rumble's start and end), and each player coming within or going out of
// the action reach of the actionable switches its kind names ("reaches"), and each broadcast
// named in "broadcasts" of the objects named in "broadcasters".
#include "engine/core/Foundation/kString.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"

class kGameObjectManager;

// The printed forms, apart so that they can be checked without a level.
namespace aSampleLevelEventsText {
// "long 3, float 1.5, true, 'name', (1.00, 2.00, 3.00), object 4 (Name)" (an unnamed object
// without the brackets); an empty list is "".
kString arguments(const kMessageVariantArray& args);
// "object 4 (Name)", "object 4" when no object has that id or it has no name, "the level" for
// -1.
kString object(s32 id, const kGameObjectManager* objects);
// True when the name is in the list, or begins with an entry's text before its '*'.
bool matches(const ktArray<kToken>& names, const kToken& name);
// "SampleSparks made at (1.00, 2.00, 3.00) facing (0.00, -1.00, 0.00)" or "SampleSparks gone at
// (1.00, 2.00, 3.00)": an effect by its kind's name ("?" without a kind).
kString effect(const kGameObject& effect, bool made);
}  // namespace aSampleLevelEventsText

class aSampleLevelEventsArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(aSampleLevelEventsArchetype, kGameObjectArchetype)
 public:
  static const kToken DDFVALUE_EVENTS;
  static const kToken DDFVALUE_MESSAGES;
  static const kToken DDFVALUE_POSITIONS;
  static const kToken DDFVALUE_REACHES;
  static const kToken DDFVALUE_BROADCASTERS;
  static const kToken DDFVALUE_BROADCASTS;

  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override;
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;

  const ktArray<kToken>& getEvents() const { return m_events; }
  const ktArray<kToken>& getMessages() const { return m_messages; }
  const ktArray<kToken>& getPositions() const { return m_positions; }
  const ktArray<kToken>& getReaches() const { return m_reaches; }
  const ktArray<kToken>& getBroadcasters() const { return m_broadcasters; }
  const ktArray<kToken>& getBroadcasts() const { return m_broadcasts; }

 private:
  ktArray<kToken> m_events;
  ktArray<kToken> m_messages;
  ktArray<kToken> m_positions;
  ktArray<kToken> m_reaches;
  ktArray<kToken> m_broadcasters;
  ktArray<kToken> m_broadcasts;
};

K_DECLARE_REGISTER_FACTORY(aSampleLevelEventsArchetype);

class aSampleLevelEvents : public kGameObject {
 public:
  aSampleLevelEvents() = default;
  ~aSampleLevelEvents() override;

  void onPostCreate(const kGameObjectRecord& record, kString& error) override;
  void onActivate() override;
  void onEventStatusChange(const kToken& name, s32 instigatorId, keEventStatusChangeType change, s32 runningCount,
                           const kMessageVariantArray& args) override;
  // A level message, as the level's relay hands it on.
  void onLevelMessage(const kToken& name, const kMessageVariantArray& args) const;
  // An effect made or gone, and the object manager's tick, as the manager tells its systems.
  void onEffect(const kGameObject& effect, bool made) const;
  void onObjectsTicked(float frameTime);
  // A broadcast of a watched object.
  void onBroadcast(const kToken& object, const kToken& name, const kMessageVariantArray& args) const;

 private:
  void listen();
  // The handler the object's listening is filed under; the printing is done above.
  void event_heard(s32, s32) {}
  const aSampleLevelEventsArchetype* kind() const;
  double clock() const;

  // The reaches watched: the players in each switch's reach as last told.
  void reportReaches();
  // Listens to the broadcasters made since the last look.
  void listenToBroadcasters();

  float m_sincePositions = 0.0f;
  ktArray<kToken> m_positionsSeen;  // the named objects there at the last look
  struct tReach {
    kToken name;
    ktArray<s32> players;
  };
  ktArray<tReach> m_reaches;
  bool m_motorOn[2] = {false, false};
  ktArray<s32> m_heardBroadcasters;  // ids of the objects listened to
};
