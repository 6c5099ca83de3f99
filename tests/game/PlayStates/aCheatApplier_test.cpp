#include "game/PlayStates/aCheatApplier.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Math/kTransform.h"
#include "game/GameManagement/aiCheatHandler.h"
#include "tests/game/PlayStates/PlayLevelTestSupport.h"

namespace {

typedef std::vector<std::string> tLog;

// A character that logs the cheats it is handed.
class CheatCharacter : public kGameObject, public aiCheatHandler {
 public:
  s32 getThunk(const char* name) const override {
    if (std::string(name != nullptr ? name : "") == "aiCheatHandler")
      return static_cast<s32>(reinterpret_cast<const char*>(static_cast<const aiCheatHandler*>(this)) -
                              reinterpret_cast<const char*>(static_cast<const kGameObject*>(this)));
    return kGameObject::getThunk(name);
  }
  void setCheatPlayerInvincible(bool on) override { note("invincible", on); }
  void setCheatPlayerInvisible(bool on) override { note("invisible", on); }
  void setCheatInfiniteDezizerEviFuel(bool on) override { note("fuel", on); }
  void setCheatBigHead(bool on) override { note("bigHead", on); }
  void setCheatPellTuxedo(bool on) override { note("pellTuxedo", on); }
  void setCheatPellRedFlightSuit(bool on) override { note("pellRedFlightSuit", on); }
  void setCheatPellPirate(bool on) override { note("pellPirate", on); }
  void setCheatPellCircus(bool on) override { note("pellCircus", on); }
  void setCheatPellMime(bool on) override { note("pellMime", on); }
  void setCheatSorrelRedFlightSuit(bool on) override { note("sorrelRedFlightSuit", on); }
  void setCheatSorrelAirForce(bool on) override { note("sorrelAirForce", on); }
  void setCheatSorrelScout(bool on) override { note("sorrelScout", on); }
  void setCheatSorrelNinja(bool on) override { note("sorrelNinja", on); }
  void setCheatSorrelBumblebee(bool on) override { note("sorrelBumblebee", on); }

  tLog calls;

 private:
  void note(const char* what, bool on) { calls.push_back(std::string(what) + (on ? "" : " off")); }
};

class CheatCharacterArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(CheatCharacterArchetype, kGameObjectArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return objtest::makeInitialised<CheatCharacter>(*this, record, error);
  }
};

ktArray<kToken> cheats(std::initializer_list<const char*> names) {
  ktArray<kToken> list;
  for (const char* name : names) list.add(kToken(name));
  return list;
}

TEST(aCheatApplier, EachCheatNameCallsItsHandlerWithTrue) {
  const struct {
    const char* cheat;
    tLog calls;
  } cases[] = {
      {"Invincibility", {"invincible"}},
      {"Invisibility", {"invisible"}},
      {"InfiniteDezizerEviFuel", {"fuel"}},
      {"BigHead", {"bigHead"}},
      {"WireframeMode", {}},
      {"SelectPellTuxedo", {"pellTuxedo"}},
      {"SelectPellRedFlightSuit", {"pellRedFlightSuit"}},
      {"SelectPellPirate", {"pellPirate"}},
      {"SelectPellCircus", {"pellCircus"}},
      {"SelectPellMime", {"pellMime"}},
      {"SelectSorrelAirForce", {"sorrelAirForce"}},
      {"SelectSorrelRedFlightSuit", {"sorrelRedFlightSuit"}},
      {"SelectSorrelScout", {"sorrelScout"}},
      {"SelectSorrelNinja", {"sorrelNinja"}},
      {"SelectSorrelBumblebee", {"sorrelBumblebee"}},
      {"NoSuchCheat", {}},
      {"bighead", {}},  // names are exact
  };
  aCheatApplier applier;
  for (const auto& c : cases) {
    CheatCharacter character;
    applier.setActiveCheats(cheats({c.cheat}));
    applier.onGameObjectCreate(character);
    EXPECT_EQ(character.calls, c.calls) << c.cheat;
  }
}

TEST(aCheatApplier, TheActiveListIsAppliedInItsOrderWithRepeats) {
  aCheatApplier applier;
  applier.setActiveCheats(cheats({"BigHead", "Invincibility", "Unknown", "Invincibility", "SelectSorrelNinja"}));
  CheatCharacter character;
  applier.onGameObjectCreate(character);
  EXPECT_EQ(character.calls, (tLog{"bigHead", "invincible", "invincible", "sorrelNinja"}));
  // A copy: later changes to the caller's list do not reach the applier.
  ktArray<kToken> list = cheats({"Invisibility"});
  applier.setActiveCheats(list);
  list.add(kToken("BigHead"));
  EXPECT_EQ(applier.getActiveCheats().getCount(), 1);
}

TEST(aCheatApplier, CharactersAnyTimeGetTheCheatsOthersNothing) {
  // The level tells its systems of every object it destroys: the applier outlives it.
  aCheatApplier applier;
  playtest::PlayLevel play;
  CheatCharacterArchetype::getFactory().reg(kToken("CheatCharacterArchetype"), &CheatCharacterArchetype::instantiate);
  play.owner.add("Character", "inherits Thing;\noverride string typeName = \"CheatCharacter\";\n"
                              "override string[] objectMask = {\"Avatar\"};\n");
  play.owner.add("Prop", "inherits Thing;\noverride string typeName = \"CheatCharacter\";\n"
                         "override string[] objectMask = {\"Prop\"};\n");
  play.start({"Hero"}, 1);
  kGameObjectManager& objects = *play.level().getGameObjectManager();
  ASSERT_NE(objects.loadArchetype(kToken("Character")), nullptr);
  ASSERT_NE(objects.loadArchetype(kToken("Prop")), nullptr);

  EXPECT_EQ(applier.getObjectsOfInterest(), kObjectMask::getMaskFromToken(kToken("Avatar")));
  applier.setActiveCheats(cheats({"Invisibility", "WireframeMode"}));
  objects.registerGameObjectSystem(applier);
  auto* character = static_cast<CheatCharacter*>(
      objects.createGameObjectWithName(kToken("Character"), kTransform(), kToken("C1")));
  ASSERT_NE(character, nullptr);
  EXPECT_EQ(character->calls, tLog{"invisible"});
  // Not a character: the manager does not tell the applier.
  auto* prop = static_cast<CheatCharacter*>(objects.createGameObjectWithName(kToken("Prop"), kTransform(), kToken("P")));
  ASSERT_NE(prop, nullptr);
  EXPECT_TRUE(prop->calls.empty());
  // A character without the interface is left alone; the player kind offers none.
  kGameObject* hero = objects.createGameObjectWithName(kToken("Hero"), kTransform(), kToken("H"));
  ASSERT_NE(hero, nullptr);
  applier.onGameObjectCreate(*hero);
  // Only "WireframeMode" on: no calls at all.
  applier.setActiveCheats(cheats({"WireframeMode"}));
  auto* second = static_cast<CheatCharacter*>(
      objects.createGameObjectWithName(kToken("Character"), kTransform(), kToken("C2")));
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(second->calls.empty());
}

}  // namespace
