// One frame of 1,000 owners' state machines (owners per second): each owner gets its
// distance variable and, now and then, NOISE, HIT or TIMEOUT events, then ticks. The same
// guard machine runs as an XML definition on the state engine and, side by side, as Lua 5.4
// state handlers driven the same way. Both count the messages and animations they send, and
// the counts must agree.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "bench/common/RatioReporter.h"
#include "engine/core/Xml/kXmlDocument.h"
#include "engine/core/Xml/kXmlElement.h"
#include "engine/framework/StateSystem/kRuleOfficer.h"
#include "engine/framework/StateSystem/kStateEngine.h"
#include "engine/framework/StateSystem/kStateEngineCommonData.h"
#include "engine/framework/StateSystem/kStateEngineSystem.h"
#include "engine/framework/StateSystem/kiStateEngineOwner.h"

#ifdef QV_BENCH_HAVE_LUA
extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}
#endif

namespace {

constexpr int kOwners = 1000;

const char* const kGuardMachine = R"xml(
<StateEngine>
  <Data><Variables>
    <Variable name="distance" type="float" defaultValue="50" internalPermissions="read"/>
    <Variable name="hp" type="int" defaultValue="5" internalPermissions="all"/>
    <Variable name="alert" type="bool" internalPermissions="all"/>
  </Variables></Data>
  <States defaultState="Idle">
    <State name="Idle" type="classic">
      <EventBasedActions><Action ifEvent="NOISE" setVariable="alert = true"/></EventBasedActions>
      <StateTransitions>
        <StateTransition ifVariable="distance &lt; 10.0" transitionTo="Chase"/>
        <StateTransition ifVariable="alert == true" transitionTo="Search"/>
      </StateTransitions>
    </State>
    <State name="Search" type="classic">
      <OnEnterActions><Action sendMessage="message_search(float distance)"/></OnEnterActions>
      <StateTransitions>
        <StateTransition ifVariable="distance &lt; 10.0" transitionTo="Chase"/>
        <StateTransition ifEvent="TIMEOUT" setVariable="alert = false" transitionTo="Idle"/>
      </StateTransitions>
    </State>
    <State name="Chase" type="classic">
      <OnEnterActions><Action play="animName run, animSpeed 1.5"/></OnEnterActions>
      <StateTransitions>
        <StateTransition ifEvent="HIT" transitionTo="Hurt"/>
        <StateTransition ifVariable="distance &gt;= 20.0" transitionTo="Search"/>
      </StateTransitions>
    </State>
    <State name="Hurt" type="transitional">
      <EndOfStateTransitions>
        <StateTransition ifVariable="hp &lt;= 1" sendMessage="message_dead()" setVariable="hp = 5" transitionTo="Idle"/>
        <StateTransition setVariable="hp = (hp + -1)" sendMessage="message_hurt(int hp)" transitionTo="Chase"/>
      </EndOfStateTransitions>
    </State>
  </States>
</StateEngine>)xml";

// The inputs of owner i in a frame, shared by both sides.
inline float inputDistance(int i, int frame) { return static_cast<float>((i * 7 + frame * 3) % 40); }
inline bool inputNoise(int i, int frame) { return (i + frame) % 13 == 0; }
inline bool inputHit(int i, int frame) { return (i * 3 + frame) % 17 == 0; }
inline bool inputTimeout(int i, int frame) { return (i + frame * 5) % 29 == 0; }

struct tCounts {
  long messages = 0;
  long plays = 0;
};

class tCountingOwner : public kiStateEngineOwner {
 public:
  explicit tCountingOwner(tCounts& counts) : m_counts(counts) {}
  void playAnimation(const kToken&, kAnimationParams, float, bool) override { ++m_counts.plays; }
  bool processMessage(const kToken&, const kMessageVariantArray&) override {
    ++m_counts.messages;
    return true;
  }

 private:
  tCounts& m_counts;
};

class tOurGuards {
 public:
  tOurGuards() {
    m_system.reset(new (kMemorySystem::getDefaultHeap()) kStateEngineSystem());
    m_system->initialise();
    kXmlDocument document;
    document.LoadString(kString(kGuardMachine), static_cast<kXmlEncoding>(0));
    kRuleOfficer officer;
    m_definition.reset(new (kMemorySystem::getDefaultHeap()) kStateEngineCommonData(kTokenPath(kString("GUARD.SEL"))));
    if (!m_definition->createFromXML(document.FirstChildElement(), officer)) {
      std::fprintf(stderr, "guard machine: %s\n", officer.getErrorOutput().str());
      std::abort();
    }
    for (int i = 0; i < kOwners; ++i) {
      m_owners.emplace_back(new tCountingOwner(counts));
      m_engines.emplace_back(m_system->createStateEngine(*m_definition, *m_owners.back()));
    }
    for (auto& engine : m_engines) engine->tick(0.0f);  // enter the default state
  }
  ~tOurGuards() {
    for (auto& engine : m_engines) m_system->releaseStateEngine(*engine.release());
  }

  void frame(int frameNumber) {
    for (int i = 0; i < kOwners; ++i) {
      kStateEngine& engine = *m_engines[i];
      engine.setVariable(m_distance, inputDistance(i, frameNumber));
      if (inputNoise(i, frameNumber)) engine.setEvent(m_noise);
      if (inputHit(i, frameNumber)) engine.setEvent(m_hit);
      if (inputTimeout(i, frameNumber)) engine.setEvent(m_timeout);
      engine.tick(1.0f / 60.0f);
    }
  }

  tCounts counts;

 private:
  struct tEngineRelease {
    void operator()(kStateEngine*) const {}
  };
  std::unique_ptr<kStateEngineSystem> m_system;
  std::unique_ptr<kStateEngineCommonData> m_definition;
  std::vector<std::unique_ptr<tCountingOwner>> m_owners;
  std::vector<std::unique_ptr<kStateEngine, tEngineRelease>> m_engines;
  const kToken m_distance{"distance"}, m_noise{"NOISE"}, m_hit{"HIT"}, m_timeout{"TIMEOUT"};
};

void BM_Tick1000Owners_kStateEngine(benchmark::State& state) {
  tOurGuards guards;
  int frame = 1;
  for (auto _ : state) guards.frame(frame++);
  state.SetItemsProcessed(state.iterations() * kOwners);
  state.counters["messages"] = static_cast<double>(guards.counts.messages);
}
BENCHMARK(BM_Tick1000Owners_kStateEngine);

#ifdef QV_BENCH_HAVE_LUA
const char* const kLuaGuards = R"lua(
local owners = {}
local S = {}
local message, play = message, play

local function noisePass(o)
  local n = o.ev.NOISE or 0
  local u = o.noiseUses
  if u < n then o.alert = true; o.noiseUses = u + 1 end
end

S.Idle = {
  enter = function(o) end,
  update = function(o)
    noisePass(o)
    if o.distance < 10.0 then o.pending = "Chase"
    elseif o.alert == true then o.pending = "Search" end
  end,
  exit = noisePass,
}
S.Search = {
  enter = function(o) message(o.id, "message_search", o.distance) end,
  update = function(o)
    if o.distance < 10.0 then o.pending = "Chase"
    elseif (o.ev.TIMEOUT or 0) > 0 then o.alert = false; o.pending = "Idle" end
  end,
  exit = function(o) end,
}
S.Chase = {
  enter = function(o) play(o.id, "run", 1.5) end,
  update = function(o)
    if (o.ev.HIT or 0) > 0 then o.pending = "Hurt"
    elseif o.distance >= 20.0 then o.pending = "Search" end
  end,
  exit = function(o) end,
}
S.Hurt = {
  enter = function(o)
    if o.hp <= 1 then message(o.id, "message_dead"); o.hp = 5; o.pending = "Idle"
    else o.hp = o.hp - 1; message(o.id, "message_hurt", o.hp); o.pending = "Chase" end
  end,
  update = function(o) end,
  exit = function(o) end,
}

local function tick(o)
  if o.cur then S[o.cur].update(o) end
  local changes = 0
  while o.pending and changes < 5 do
    if o.cur then S[o.cur].exit(o) end
    o.ev = {}
    o.noiseUses = 0
    o.cur = o.pending
    o.pending = nil
    S[o.cur].enter(o)
    changes = changes + 1
  end
end

function start(n)
  for i = 1, n do
    local o = { id = i - 1, cur = nil, pending = "Idle", distance = 50.0, hp = 5, alert = false, ev = {}, noiseUses = 0 }
    owners[i] = o
    tick(o)
  end
end

local function record(o, name) o.ev[name] = (o.ev[name] or 0) + 1 end

function frame(f)
  for i = 1, #owners do
    local o = owners[i]
    local k = i - 1
    o.distance = ((k * 7 + f * 3) % 40) + 0.0
    if (k + f) % 13 == 0 then record(o, "NOISE") end
    if (k * 3 + f) % 17 == 0 then record(o, "HIT") end
    if (k + f * 5) % 29 == 0 then record(o, "TIMEOUT") end
    tick(o)
  end
end
)lua";

tCounts* g_luaCounts = nullptr;

int luaMessage(lua_State*) {
  ++g_luaCounts->messages;
  return 0;
}
int luaPlay(lua_State*) {
  ++g_luaCounts->plays;
  return 0;
}

class tLuaGuards {
 public:
  tLuaGuards() : m_lua(luaL_newstate()) {
    luaL_openlibs(m_lua);
    g_luaCounts = &counts;
    lua_register(m_lua, "message", &luaMessage);
    lua_register(m_lua, "play", &luaPlay);
    if (luaL_dostring(m_lua, kLuaGuards) != LUA_OK) {
      std::fprintf(stderr, "lua: %s\n", lua_tostring(m_lua, -1));
      std::abort();
    }
    lua_getglobal(m_lua, "start");
    lua_pushinteger(m_lua, kOwners);
    lua_call(m_lua, 1, 0);
  }
  ~tLuaGuards() {
    lua_close(m_lua);
    g_luaCounts = nullptr;
  }
  void frame(int frameNumber) {
    lua_getglobal(m_lua, "frame");
    lua_pushinteger(m_lua, frameNumber);
    lua_call(m_lua, 1, 0);
  }

  tCounts counts;

 private:
  lua_State* m_lua;
};

void BM_Tick1000Owners_Lua(benchmark::State& state) {
  tLuaGuards guards;
  int frame = 1;
  for (auto _ : state) guards.frame(frame++);
  state.SetItemsProcessed(state.iterations() * kOwners);
  state.counters["messages"] = static_cast<double>(guards.counts.messages);
}
BENCHMARK(BM_Tick1000Owners_Lua);

// Both sides must do the same work: the same messages and animations over the same frames.
bool sidesAgree() {
  tOurGuards ours;
  tLuaGuards lua;
  for (int frame = 1; frame <= 200; ++frame) {
    ours.frame(frame);
    lua.frame(frame);
  }
  std::printf("check: %ld/%ld messages, %ld/%ld animations over 200 frames (state engine/Lua)\n",
              ours.counts.messages, lua.counts.messages, ours.counts.plays, lua.counts.plays);
  return ours.counts.messages == lua.counts.messages && ours.counts.plays == lua.counts.plays &&
         ours.counts.messages > 0;
}
#endif

}  // namespace

int main(int argc, char** argv) {
#ifdef QV_BENCH_HAVE_LUA
  if (!sidesAgree()) {
    std::fprintf(stderr, "the two guard machines disagree\n");
    return 1;
  }
#endif
  return qvbench::runWithRatios(argc, argv, "kStateEngine", "Lua");
}
