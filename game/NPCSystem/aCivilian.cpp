#include "game/NPCSystem/aCivilian.h"

#include "engine/core/Math/kMath.h"
#include "engine/framework/EventSystem/kiEventListener.h"
#include "engine/framework/MessageSystem/ktMessageFunc.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "engine/framework/StateSystem/kStateEngine.h"
#include "game/ActionableSystem/aInterfaceThunk.h"
#include "game/AvatarSystem/aVisualsComponent.h"
#include "game/PlayerSystem/aiPlayer.h"

const kFrameworkTypeInfo aCivilianArchetype::s_typeinfo = {"aCivilianArchetype", &aNPCArchetype::s_typeinfo};
const kFrameworkTypeInfo aCivilian::s_typeinfo = {"aCivilian", &aNPC::s_typeinfo};
const kToken aCivilian::CAN_BECKON("canBeckon");
const kToken aCivilian::ENCOUNTER_ACTIVE("encounterActive");
const kToken aCivilian::BECKON_EVENT_ACTIVE("beckonEventActive");
const kToken aCivilian::BECKON_ON_AWARE_OF_PLAYER("beckonOnAwareOfPlayer");
const kToken aCivilian::HIT("HIT");

namespace {
const kToken DDFVALUE_CONVERSATION_FILE("civilianConversationFile");
const kToken DDFVALUE_FACING_ANGLE("facingAngle");
const kToken DDFVALUE_DIALOG_BUBBLE_OFFSET("dialogBubbleOffset");
const kToken DDFVALUE_CONVERSATION_NAME("conversationName");
const kToken DDFVALUE_ENCOUNTER_EVENT("encounterEvent");
const kToken DDFVALUE_BECKON_EVENT("beckonEvent");
const kToken DDFVALUE_ENCOUNTER_ON_ACTION("encounterOnAction");
const kToken DDFVALUE_BECKON_ON_AWARE_OF_PLAYER("beckonOnAwareOfPlayer");
const kToken DDFVALUE_DISAPPEAR_EVENT("disappearEvent");
}  // namespace

K_IMPLEMENT_REGISTER_FACTORY(aCivilianArchetype)

bool aCivilianArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                                    kString& error) {
  return aNPCArchetype::initialise(record, manager, level, error) && readCivilianItems(record, error);
}

bool aCivilianArchetype::readCivilianItems(const kArchetypeRecord& record, kString& error) {
  if (!actionable.initialise(record, error)) return false;
  const kToken file = getValueFromRecord<kToken>(record, DDFVALUE_CONVERSATION_FILE, error);
  if (!error.isEmpty()) return false;
  conversationFile = kString(file.str());
  const float angle = getValueFromRecord<float>(record, DDFVALUE_FACING_ANGLE, error);
  if (!error.isEmpty()) return false;
  facingCosine = kMath::cos(angle * 0.5f * kMath::K_DEG_TO_RAD);
  dialogBubbleOffset = getValueFromRecord<kVectorF3>(record, DDFVALUE_DIALOG_BUBBLE_OFFSET, error);
  return error.isEmpty();
}

kGameObject* aCivilianArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  return instantiateAvatar<aCivilian>(record, error);
}

void aCivilianArchetype::onLoad() const {
  aNPCArchetype::onLoad();
  actionable.onLoad();
}

void aCivilianArchetype::onDeload() const {
  aNPCArchetype::onDeload();
  actionable.onDeload();
}

const aCivilianArchetype* aCivilian::getCivilianArchetype() const {
  const kGameObjectArchetype* archetype = getArchetype();
  return archetype != nullptr && archetype->typeinfo().isKindOf(aCivilianArchetype::s_typeinfo)
             ? static_cast<const aCivilianArchetype*>(archetype)
             : nullptr;
}

s32 aCivilian::getThunk(const char* name) const {
  if (name != nullptr) {
    const kToken asked(name);
    if (asked == kToken("aiActionable")) return aInterfaceThunk<aiActionable>(*this);
    if (asked == kToken("aiConversant")) return aInterfaceThunk<aiConversant>(*this);
  }
  return aNPC::getThunk(name);
}

bool aCivilian::doInitialise(const kGameObjectRecord& record, const aAvatarArchetype& archetype, kString& error) {
  if (!aNPC::doInitialise(record, archetype, error) || !error.isEmpty()) return false;
  const aCivilianArchetype* civilian = getCivilianArchetype();
  if (civilian == nullptr) {
    error = "A civilian needs a civilian archetype.";
    return false;
  }
  const kToken name = kGameObjectArchetype::getValueFromRecord<kToken>(record, DDFVALUE_CONVERSATION_NAME, error);
  if (!error.isEmpty()) return false;
  if (!conversation.initialise(getGameLevel(), this, getAudioComponent(), name, civilian->getConversationFile(), error) ||
      !error.isEmpty())
    return false;
  kiGameLevel* level = getGameLevel();
  if (level == nullptr ||
      !actionable.initialise(*this, record, getTransform(), *level, civilian->getActionable(), error) ||
      !error.isEmpty())
    return false;
  encounterEvent = kGameObjectArchetype::getValueFromRecord<kToken>(record, DDFVALUE_ENCOUNTER_EVENT, error);
  if (!error.isEmpty()) return false;
  beckonEvent = kGameObjectArchetype::getValueFromRecord<kToken>(record, DDFVALUE_BECKON_EVENT, error);
  if (!error.isEmpty()) return false;
  encounterOnAction = kGameObjectArchetype::getValueFromRecord<bool>(record, DDFVALUE_ENCOUNTER_ON_ACTION, error);
  if (!error.isEmpty()) return false;
  beckonOnAwareOfPlayer =
      kGameObjectArchetype::getValueFromRecord<bool>(record, DDFVALUE_BECKON_ON_AWARE_OF_PLAYER, error);
  if (!error.isEmpty()) return false;
  disappearEvent = kGameObjectArchetype::getValueFromRecord<kToken>(record, DDFVALUE_DISAPPEAR_EVENT, error);
  if (!error.isEmpty()) return false;
  conversation.reset();
  return true;
}

void aCivilian::setStateBool(const kToken& name, bool value) {
  if (kStateEngine* engine = getStateEngine()) engine->setVariable(name, value);
}

bool aCivilian::canOfferEncounter() const { return !inEncounter && !disappeared && conversation.hasValidEncounter(); }

void aCivilian::tick(float seconds) {
  aNPC::tick(seconds);
  actionable.tick(seconds);
  conversation.tick(seconds);
  setStateBool(CAN_BECKON, canOfferEncounter());
}

void aCivilian::onActivate() {
  aNPC::onActivate();
  if (!encounterEvent.isEmpty())
    listenForEvent(encounterEvent, kiEventListener::eEventStatusStart,
                   ktMessageFunc(*this, &aCivilian::event_encounter_start));
  if (!beckonEvent.isEmpty()) {
    listenForEvent(beckonEvent, kiEventListener::eEventStatusStart, ktMessageFunc(*this, &aCivilian::event_beckon_start));
    listenForEvent(beckonEvent, kiEventListener::eEventStatusEnd, ktMessageFunc(*this, &aCivilian::event_beckon_end));
  }
  if (!disappearEvent.isEmpty())
    listenForEvent(disappearEvent, kiEventListener::eEventStatusStart, ktMessageFunc(*this, &aCivilian::event_disappear));
  setStateBool(BECKON_ON_AWARE_OF_PLAYER, beckonOnAwareOfPlayer);
  actionable.setCanBeActioned(encounterOnAction);
}

void aCivilian::onFinalizeTransform(const kTransform& transform) {
  aNPC::onFinalizeTransform(transform);
  actionable.onFinalizeTransform(transform);
}

void aCivilian::onLevelProgressionBackTrackInitialiseState() {
  aNPC::onLevelProgressionBackTrackInitialiseState();
  actionable.clearCurrentState();
  conversation.onLevelProgressionBackTrackInitialiseState();
}

void aCivilian::onLevelProgressionBackTrackPostInitialiseState() {
  aNPC::onLevelProgressionBackTrackPostInitialiseState();
  actionable.setLevelProgressionBackTrackState();
}

void aCivilian::onLevelProgressionAdvance() {
  aNPC::onLevelProgressionAdvance();
  actionable.recordLevelProgressionAdvanceState();
  conversation.onLevelProgressionAdvance();
}

void aCivilian::doProcessResetMessage(bool partial) {
  aNPC::doProcessResetMessage(partial);
  conversation.reset();
}

void aCivilian::sufferDamage(s32, const aDamageMask& mask, const kVectorF3&, float, s32, bool) {
  getVisualsComponent().setKnockbackAnimation(mask);
  if (kStateEngine* engine = getStateEngine()) engine->setEvent(HIT);
  conversation.startOnHitEncounter();
}

void aCivilian::event_encounter_start(s32, s32, s32 otherParticipant) {
  if (canOfferEncounter()) conversation.startEncounter(otherParticipant);
}

void aCivilian::event_beckon_start(s32, s32) {
  if (canOfferEncounter()) setStateBool(BECKON_EVENT_ACTIVE, true);
}

void aCivilian::event_beckon_end(s32, s32) { setStateBool(BECKON_EVENT_ACTIVE, false); }

void aCivilian::event_disappear(s32, s32) {
  setVisible(false);
  setCollisionActivated(false);
  disappeared = true;
}

void aCivilian::onAction(kGameObject& actor) { conversation.startEncounter(actor.getID()); }

bool aCivilian::withinFacingCone(const kQuatF4& rotation, const kVectorF3& origin, const kVectorF3& point,
                                 float cosine) {
  const kVectorF3 forward = rotation.rotated(kVectorF3(0.0f, -1.0f, 0.0f));
  const kVectorF3 up = rotation.rotated(kVectorF3(0.0f, 0.0f, 1.0f));
  const kVectorF3 offset = point - origin;
  const kVectorF3 across = offset - up * offset.dot(up);
  const float squared = across.squaredLength();
  const kVectorF3 direction =
      squared < kMath::K_ZERO_MARGIN ? kVectorF3(0.0f, 0.0f, 0.0f) : across * (1.0f / kMath::sqrt(squared));
  return forward.dot(direction) > cosine;
}

bool aCivilian::shouldAllowAction(kGameObject& actor) const {
  if (!encounterOnAction || !canOfferEncounter()) return false;
  const aiPlayer* player = actor.getInterface<aiPlayer>("aiPlayer");
  if (player == nullptr || player->isPlayerJumping() || player->isInFirstPersonMode() || player->isPlayerHoldingObject())
    return false;
  const aCivilianArchetype* archetype = getCivilianArchetype();
  const float cosine = archetype != nullptr ? archetype->getFacingCosine() : 1.0f;
  return withinFacingCone(actor.getRotation(), actor.getPosition(), getPosition(), cosine) &&
         withinFacingCone(getRotation(), getPosition(), actor.getPosition(), cosine);
}

kVectorF3 aCivilian::getSpeechBubbleSourcePosition() const {
  const aCivilianArchetype* archetype = getCivilianArchetype();
  return getPosition() + (archetype != nullptr ? archetype->getDialogBubbleOffset() : kVectorF3());
}

void aCivilian::onEncounterStart() {
  inEncounter = true;
  setStateBool(ENCOUNTER_ACTIVE, true);
}

void aCivilian::onEncounterEnd() {
  inEncounter = false;
  setStateBool(ENCOUNTER_ACTIVE, false);
}
