#pragma once
// A non-hostile character the hero can talk to: an NPC with a conversation, an action area
// that offers the talk to a hero standing in its facing cone and facing it in turn, and
// level events that start an encounter, make it beckon or make it disappear for good. Hits
// play its knock-back and start its on-hit encounter; its health never falls.
#include "engine/core/Foundation/kString.h"
#include "game/ActionableSystem/aActionableComponent.h"
#include "game/ActionableSystem/aiActionable.h"
#include "game/ConversationSystem/aConversationComponent.h"
#include "game/ConversationSystem/aiConversant.h"
#include "game/NPCSystem/aNPC.h"

class aCivilianArchetype : public aNPCArchetype {
  K_DECLARE_FACTORY(aCivilianArchetype, aNPCArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override;
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
  void onLoad() const override;
  void onDeload() const override;

  const aActionableArchetypeComponent& getActionable() const { return actionable; }
  const kString& getConversationFile() const { return conversationFile; }
  const kVectorF3& getDialogBubbleOffset() const { return dialogBubbleOffset; }
  float getFacingCosine() const { return facingCosine; }

 protected:
  // The actionable part, then the three civilian items, in order.
  bool readCivilianItems(const kArchetypeRecord& record, kString& error);

 private:
  aActionableArchetypeComponent actionable;
  kString conversationFile;
  kVectorF3 dialogBubbleOffset;
  float facingCosine = 1.0f;
};

class aCivilian : public aNPC, public aiActionable, public aiConversant {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static const kToken CAN_BECKON;
  static const kToken ENCOUNTER_ACTIVE;
  static const kToken BECKON_EVENT_ACTIVE;
  static const kToken BECKON_ON_AWARE_OF_PLAYER;
  static const kToken HIT;

  aCivilian() = default;
  ~aCivilian() override = default;

  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  s32 getThunk(const char* name) const override;
  void tick(float seconds) override;
  bool doInitialise(const kGameObjectRecord& record, const aAvatarArchetype& archetype, kString& error) override;
  void onFinalizeTransform(const kTransform& transform) override;
  void onActivate() override;
  void onLevelProgressionBackTrackInitialiseState() override;
  void onLevelProgressionBackTrackPostInitialiseState() override;
  void onLevelProgressionAdvance() override;
  void doProcessResetMessage(bool partial) override;
  // Knock-back, "HIT" and the on-hit encounter; health is never reduced.
  void sufferDamage(s32 attackerId, const aDamageMask& mask, const kVectorF3& direction, float damage,
                    s32 bodyPartIndex, bool notVulnerable) override;

  void event_encounter_start(s32 instigatorId, s32 runningCount, s32 otherParticipant);
  void event_beckon_start(s32 instigatorId, s32 runningCount);
  void event_beckon_end(s32 instigatorId, s32 runningCount);
  void event_disappear(s32 instigatorId, s32 runningCount);

  // ---- aiActionable ---------------------------------------------------------------------
  void onAction(kGameObject& actor) override;
  bool shouldAllowAction(kGameObject& actor) const override;
  void onEnteredActionableRadius(kGameObject&) override {}
  void onExitedActionableRadius(kGameObject&) override {}
  void showActionableIndicator(bool show) override { actionable.showActionableIndicator(show); }
  kVectorF3 getActionablePoint() override { return actionable.getActionablePoint(); }
  bool isAutomaticallyActioned() override { return false; }

  // ---- aiConversant ---------------------------------------------------------------------
  kVectorF3 getSpeechBubbleSourcePosition() const override;
  s32 getGameObjectID() const override { return getID(); }
  void onEncounterStart() override;
  void onEncounterEnd() override;

  // Whether `point` projected on the plane through `origin` across the rotation's up axis
  // lies strictly inside the cone of that cosine around the rotation's -y axis. A point
  // straight above or below passes only for a cone wider than half a turn.
  static bool withinFacingCone(const kQuatF4& rotation, const kVectorF3& origin, const kVectorF3& point, float cosine);

  const aCivilianArchetype* getCivilianArchetype() const;
  aConversationComponent& getConversation() { return conversation; }
  const aConversationComponent& getConversation() const { return conversation; }
  aActionableComponent& getActionableComponent() { return actionable; }
  const kToken& getEncounterEvent() const { return encounterEvent; }
  const kToken& getBeckonEvent() const { return beckonEvent; }
  const kToken& getDisappearEvent() const { return disappearEvent; }
  bool getEncounterOnAction() const { return encounterOnAction; }
  bool getBeckonOnAwareOfPlayer() const { return beckonOnAwareOfPlayer; }
  bool isInEncounter() const { return inEncounter; }
  bool hasDisappeared() const { return disappeared; }

 private:
  // Not talking, not gone, and an encounter to start.
  bool canOfferEncounter() const;
  void setStateBool(const kToken& name, bool value);

  aConversationComponent conversation;
  aActionableComponent actionable;
  kToken encounterEvent;
  kToken beckonEvent;
  kToken disappearEvent;
  bool encounterOnAction = true;
  bool beckonOnAwareOfPlayer = true;
  bool inEncounter = false;
  bool disappeared = false;
};

K_DECLARE_REGISTER_FACTORY(aCivilianArchetype);
