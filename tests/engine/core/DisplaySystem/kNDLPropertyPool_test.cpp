#include "engine/core/DisplaySystem/kNDLPropertyPool.h"

#include <functional>
#include <limits>

#include "kit/renderer/NiTexture.h"
#include "tests/engine/core/DisplaySystem/kNDLTestKit.h"

namespace {

class PoolTexture : public NiTexture {
 public:
  u32 GetWidth() const override { return 1; }
  u32 GetHeight() const override { return 1; }
};

// A state with one property of the kind set up by the case.
typedef std::function<NiProperty*()> tMake;

struct PairCase {
  const char* name;
  tMake first;
  tMake second;
  bool shared;  // the second import returns the first's property
};

template <class T>
T* prop() {
  return new (nullptr, __FILE__, __LINE__) T;
}

NiPropertyStatePtr stateWith(NiProperty* property) {
  NiPropertyStatePtr state = new (nullptr, __FILE__, __LINE__) NiPropertyState;
  state->SetProperty(property);
  return state;
}

class kNDLPropertyPoolTest : public kNDLKitTest {};

TEST_F(kNDLPropertyPoolTest, EqualPropertiesOfEachKindBecomeOneObject) {
  NiTexturePtr wall = new (nullptr, __FILE__, __LINE__) PoolTexture;
  NiTexturePtr floor = new (nullptr, __FILE__, __LINE__) PoolTexture;
  auto material = [](float red, u16 flags) {
    auto* m = prop<NiMaterialProperty>();
    m->SetDiffuseColor(NiColor(red, 0, 0));
    m->SetShineness(8.0f);
    (void)flags;
    return m;
  };
  auto texturing = [](NiTexture* base, NiTexturingProperty::ClampMode clamp) {
    auto* t = prop<NiTexturingProperty>();
    t->SetMap(NiTexturingProperty::BASE_INDEX, new (nullptr, __FILE__, __LINE__) NiTexturingProperty::Map(base, 0, clamp));
    return t;
  };
  auto alpha = [](u16 flags, float factor, u8 ref) {
    auto* a = prop<NiAlphaProperty>();
    a->SetFlags(flags);
    a->SetAlphaFactor(factor);
    a->SetTestRef(ref);
    return a;
  };
  auto stencil = [](u32 ref, u32 mask) {
    auto* s = prop<NiStencilProperty>();
    s->SetStencilReference(ref);
    s->SetStencilMask(mask);
    return s;
  };
  auto zbuffer = [](u16 flags) {
    auto* z = prop<NiZBufferProperty>();
    z->SetFlags(flags);
    return z;
  };
  auto vertexColour = [](u16 flags) {
    auto* v = prop<NiVertexColorProperty>();
    v->SetFlags(flags);
    return v;
  };
  auto specular = [](bool on) {
    auto* s = prop<NiSpecularProperty>();
    s->SetSetting(on);
    return s;
  };
  NiTexture* w = wall;
  NiTexture* f = floor;
  const PairCase cases[] = {
      {"equal materials", [&] { return material(1, 0); }, [&] { return material(1, 0); }, true},
      {"materials differing in colour", [&] { return material(1, 0); }, [&] { return material(0.5f, 0); }, false},
      {"texturing differing only in clamp mode", [&] { return texturing(w, NiTexturingProperty::CLAMP_S_CLAMP_T); },
       [&] { return texturing(w, NiTexturingProperty::WRAP_S_WRAP_T); }, true},
      {"texturing with other textures", [&] { return texturing(w, NiTexturingProperty::WRAP_S_WRAP_T); },
       [&] { return texturing(f, NiTexturingProperty::WRAP_S_WRAP_T); }, false},
      {"equal alpha", [&] { return alpha(0x2ED, 1.0f, 7); }, [&] { return alpha(0x2ED, 1.0f, 7); }, true},
      {"alpha differing in fade", [&] { return alpha(0x2ED, 1.0f, 7); }, [&] { return alpha(0x2ED, 0.5f, 7); }, false},
      {"alpha differing in reference", [&] { return alpha(0x2ED, 1.0f, 7); }, [&] { return alpha(0x2ED, 1.0f, 8); }, false},
      {"equal stencil", [&] { return stencil(3, 0xFF); }, [&] { return stencil(3, 0xFF); }, true},
      {"stencil differing in mask", [&] { return stencil(3, 0xFF); }, [&] { return stencil(3, 0xF); }, false},
      {"equal depth", [&] { return zbuffer(0xF); }, [&] { return zbuffer(0xF); }, true},
      {"depth differing in flags", [&] { return zbuffer(0xF); }, [&] { return zbuffer(0x7); }, false},
      {"equal vertex colour", [&] { return vertexColour(0x28); }, [&] { return vertexColour(0x28); }, true},
      {"vertex colour differing", [&] { return vertexColour(0x28); }, [&] { return vertexColour(0x8); }, false},
      {"equal specular", [&] { return specular(true); }, [&] { return specular(true); }, true},
      {"specular differing", [&] { return specular(true); }, [&] { return specular(false); }, false},
  };
  for (const PairCase& c : cases) {
    SCOPED_TRACE(c.name);
    kNDLPropertyPool pool;
    NiPropertyPtr a = c.first();
    NiPropertyPtr b = c.second();
    NiPropertyStatePtr sa = stateWith(a);
    NiPropertyStatePtr sb = stateWith(b);
    NiPropertyStatePtr ca = pool.importState(sa);
    NiPropertyStatePtr cb = pool.importState(sb);
    const int kind = a->Type();
    EXPECT_EQ(ca->GetProperty(kind), a);
    EXPECT_EQ(cb->GetProperty(kind), c.shared ? static_cast<NiProperty*>(a) : static_cast<NiProperty*>(b));
    EXPECT_EQ(static_cast<NiPropertyState*>(ca) == static_cast<NiPropertyState*>(cb), c.shared);
    // The given states are left as they were.
    EXPECT_EQ(sb->GetProperty(kind), b);
    // A shared state lives until its second release.
    EXPECT_EQ(pool.releaseState(cb), !c.shared);
    EXPECT_EQ(pool.releaseState(ca), true);
  }
}

TEST_F(kNDLPropertyPoolTest, MaterialFlagsAreNotCompared) {
  kNDLPropertyPool pool;
  NiMaterialPropertyPtr a = prop<NiMaterialProperty>();
  NiMaterialPropertyPtr b = prop<NiMaterialProperty>();
  b->SetAmbientColor(a->GetAmbientColor());  // a revision, no change of value
  NiPropertyStatePtr first = pool.importState(stateWith(a));
  NiPropertyStatePtr second = pool.importState(stateWith(b));
  EXPECT_EQ(first, second);
  EXPECT_EQ(pool.getMaterials().getUseCount(a), 2);
  pool.releaseState(second);
  pool.releaseState(first);
}

TEST_F(kNDLPropertyPoolTest, UseCountsFollowImportsAndReleases) {
  kNDLPropertyPool pool;
  NiPropertyStatePtr given = stateWith(prop<NiMaterialProperty>());
  struct Step {
    bool import;
    bool released;     // what the release answers
    s32 stateUses;     // uses of the canonical state afterwards
    s32 propertyMaps;  // entries in each property map afterwards
  };
  const Step steps[] = {
      {true, false, 1, 1}, {true, false, 2, 1}, {false, false, 1, 1}, {false, true, 0, 0}, {false, false, 0, 0}};
  NiPropertyStatePtr canonical;
  for (const Step& s : steps) {
    if (s.import) {
      NiPropertyState* result = pool.importState(given);
      if (canonical) {
        EXPECT_EQ(result, canonical);
      }
      canonical = result;
    } else {
      EXPECT_EQ(pool.releaseState(canonical), s.released);
    }
    EXPECT_EQ(pool.getStates().getUseCount(canonical), s.stateUses);
    for (s32 count : {pool.getAlphas().getCount(), pool.getMaterials().getCount(), pool.getSpeculars().getCount(),
                      pool.getStencils().getCount(), pool.getTexturings().getCount(),
                      pool.getVertexColours().getCount(), pool.getZBuffers().getCount()})
      EXPECT_EQ(count, s.propertyMaps);
    EXPECT_EQ(pool.getStates().getCount(), s.stateUses > 0 ? 1 : 0);
  }
  EXPECT_FALSE(pool.releaseState(nullptr));
  // A state the pool does not hold changes nothing.
  NiPropertyStatePtr other = pool.importState(given);
  EXPECT_FALSE(pool.releaseState(given));
  EXPECT_EQ(pool.getStates().getUseCount(other), 1);
  EXPECT_TRUE(pool.releaseState(other));
}

TEST_F(kNDLPropertyPoolTest, EveryStateTakesThePoolsFogAndTheDefaultsOfUnpooledKinds) {
  kNDLPropertyPool pool;
  ASSERT_NE(pool.getFog(), nullptr);
  EXPECT_NE(pool.getFog(), NiFogProperty::GetDefault());
  NiFogPropertyPtr ownFog = prop<NiFogProperty>();
  NiWireframePropertyPtr wire = prop<NiWireframeProperty>();
  wire->SetSetting(true);
  NiPropertyStatePtr withFog = stateWith(ownFog);
  withFog->SetProperty(wire);
  for (NiPropertyState* given : {static_cast<NiPropertyState*>(nullptr), static_cast<NiPropertyState*>(withFog)}) {
    NiPropertyStatePtr state = pool.importState(given);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->GetFog(), pool.getFog());
    EXPECT_EQ(state->GetWireframe(), NiWireframeProperty::GetDefault());
    EXPECT_EQ(state->GetDither(), NiDitherProperty::GetDefault());
    EXPECT_EQ(state->GetShade(), NiShadeProperty::GetDefault());
  }
  // Both imports had the same pooled properties, so they share one state.
  EXPECT_EQ(pool.getStates().getCount(), 1);
  NiPropertyStatePtr third = pool.importState(nullptr);
  EXPECT_EQ(pool.getStates().getUseCount(third), 3);
  for (int i = 0; i < 3; ++i) pool.releaseState(third);
  EXPECT_TRUE(pool.getStates().isEmpty());
}

TEST_F(kNDLPropertyPoolTest, StatesLeftAtDestructionAreLetGo) {
  NiMaterialPropertyPtr material = prop<NiMaterialProperty>();
  NiPropertyStatePtr given = stateWith(material);
  {
    kNDLPropertyPool pool;
    pool.importState(given);
    EXPECT_EQ(material->GetRefCount(), 3u);  // ours, the given state's and the canonical state's
  }
  EXPECT_EQ(material->GetRefCount(), 2u);
}

TEST_F(kNDLPropertyPoolTest, OutOfRangeMaterialValuesStillPool) {
  kNDLPropertyPool pool;
  for (float value : {1e30f, -5.0f, std::numeric_limits<float>::quiet_NaN()}) {
    NiMaterialPropertyPtr a = prop<NiMaterialProperty>();
    NiMaterialPropertyPtr b = prop<NiMaterialProperty>();
    for (NiMaterialProperty* m : {static_cast<NiMaterialProperty*>(a), static_cast<NiMaterialProperty*>(b)}) {
      m->SetDiffuseColor(NiColor(value, value, value));
      m->SetShineness(value);
    }
    EXPECT_EQ(kNDLPropertyPool::generateHash(a), kNDLPropertyPool::generateHash(b));
    // A NaN equals nothing, so its materials stay apart.
    EXPECT_EQ(kNDLPropertyPool::compareKey(a, b), value == value);
  }
}

}  // namespace
