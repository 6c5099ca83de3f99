#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/main/NiCamera.h"
#include "kit/main/NiDynamicEffect.h"
#include "kit/main/NiNode.h"
#include "kit/main/NiStream.h"
#include "kit/main/NiTextureEffect.h"
#include "tests/kit/NiTestAllocator.h"
#include "tests/kit/NiTestStream.h"
#include "tests/kit/NifBuilder.h"

// Named, so that its helpers keep apart from its neighbours' in a unity build.
namespace ni_scene_stream_test {

constexpr u32 NUL = NifBuilder::NUL;
constexpr u32 V(u32 a, u32 b, u32 c, u32 d) { return NifBuilder::V(a, b, c, d); }

constexpr auto Load = NiTestLoad;
constexpr auto SaveToBytes = NiTestSaveToBytes;

// Root (material, alpha) holds Child, a point light and a texture effect and carries both
// effects; Child (the shared material, z-buffer) holds an empty slot and a camera. The light
// leaves Child unaffected.
std::vector<u8> Scene(u32 version, bool little) {
  NifBuilder nif(version, little);
  auto b = [&] { return nif.Block(); };
  nif.Add("NiNode", b().av("Root", 0x0010, {1, 2, 3}, 1, {2, 3}).node({1, 5, 7}, {5, 7}));
  nif.Add("NiNode", b().av("Child", 0x0000, {0, 0, 1}, 2, {2, 4}).node({NUL, 6}, {}));
  nif.Add("NiMaterialProperty",
          b().property("Mat", 0).material({0.1f, 0.2f, 0.3f}, {0.4f, 0.5f, 0.6f}, {0, 0, 1}, {0, 1, 0}, 12, 0.75f));
  nif.Add("NiAlphaProperty", b().property("Alpha", 0x00ED).flags(0x00ED).u8(128));
  nif.Add("NiZBufferProperty", [&] {
    auto z = b().property("Z", 0x0001).flags(0x0005);
    if (version < V(20, 1, 0, 2)) z.u32(1);
    return z;
  }());
  nif.Add("NiPointLight", b().av("Lamp", 0, {0, 5, 0}, 1, {})
                              .effect(true, {1})
                              .light(0.5f, {0.1f, 0.1f, 0.1f}, {1, 0.5f, 0.25f}, {1, 1, 1})
                              .f32(1)
                              .f32(0.5f)
                              .f32(0.25f));
  nif.Add("NiCamera", b().av("Eye", 0, {0, 0, 0}, 1, {}).camera({-0.5f, 0.5f, 0.375f, -0.375f, 1, 500}, false,
                                                                 {0, 1, 1, 0}, 1.5f));
  nif.Add("NiTextureEffect", b().av("Shadow", 0, {0, 0, 10}, 1, {})
                                 .effect(true, {})
                                 .textureEffect(NifBuilder::Body::IDENTITY, {0, 0, 0}, 2, 3, 1, 0, NUL, true,
                                                {0, 0, 1, 2}, 7, -9));
  nif.Top(0);
  return nif.Build();
}

const u32 kVersions[] = {V(4, 2, 2, 0),  V(5, 0, 0, 1),    V(10, 0, 1, 0),  V(10, 0, 1, 4),  V(10, 0, 1, 8),
                         V(10, 1, 0, 0), V(10, 1, 0, 106), V(20, 0, 0, 5),  V(20, 1, 0, 3),  V(20, 2, 0, 7),
                         V(20, 2, 2, 7)};

class NiSceneStream : public NiKitTest {
 protected:
  static void CheckScene(NiNode* root, u32 version) {
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->GetName(), "Root");
    EXPECT_EQ(root->GetFlags(), 0x0010);
    ASSERT_EQ(root->GetArrayCount(), 3u);
    NiNode* child = NiDynamicCast(NiNode, root->GetAt(0));
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetParent(), root);
    EXPECT_EQ(child->GetArrayCount(), 2u);
    EXPECT_EQ(child->GetAt(0), nullptr);
    NiCamera* camera = NiDynamicCast(NiCamera, child->GetAt(1));
    ASSERT_NE(camera, nullptr);
    // The shared material is one object under both nodes; the list is in reverse file order.
    EXPECT_EQ(root->GetProperty(NiMaterialProperty::TYPE), child->GetProperty(NiMaterialProperty::TYPE));
    EXPECT_EQ(root->GetPropertyList().GetHead()->Type(), NiAlphaProperty::TYPE);
    auto* material = static_cast<NiMaterialProperty*>(root->GetProperty(NiMaterialProperty::TYPE));
    EXPECT_EQ(material->GetShineness(), 12.0f);
    EXPECT_EQ(material->GetEmittance(), NiColor(0, 1, 0));
    auto* alpha = static_cast<NiAlphaProperty*>(root->GetProperty(NiAlphaProperty::TYPE));
    EXPECT_EQ(alpha->GetFlags(), 0x00ED);
    EXPECT_EQ(alpha->GetTestRef(), 128);
    auto* z = static_cast<NiZBufferProperty*>(child->GetProperty(NiZBufferProperty::TYPE));
    EXPECT_EQ(z->GetFlags(), 0x0005);

    NiPointLight* light = NiDynamicCast(NiPointLight, root->GetAt(1));
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->GetDimmer(), 0.5f);
    EXPECT_EQ(light->GetDiffuseColor(), NiColor(1, 0.5f, 0.25f));
    EXPECT_EQ(light->GetQuadraticAttenuation(), 0.25f);
    EXPECT_TRUE(light->GetSwitch());
    EXPECT_EQ(light->IsUnaffectedNode(child), version >= V(10, 0, 1, 14));
    EXPECT_EQ(light->GetAffectedNodeList().GetSize(), 1u);
    EXPECT_EQ(root->GetEffectList().GetSize(), 2u);
    NiTextureEffect* effect = NiDynamicCast(NiTextureEffect, root->GetAt(2));
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetTextureType(), NiTextureEffect::PROJECTED_SHADOW);
    EXPECT_EQ(effect->GetTextureClamp(), 3u);
    EXPECT_TRUE(effect->GetClippingPlaneEnable());
    EXPECT_EQ(effect->GetModelClippingPlane(), NiPlane(NiPoint3(0, 0, 1), 2.0f));
    const bool values = version < V(10, 3, 0, 4) || version >= V(20, 2, 1, 7);
    EXPECT_EQ(effect->GetValueA(), values ? 7 : 0);
    EXPECT_EQ(effect->GetValueB(), values ? -9 : -75);
    EXPECT_EQ(camera->GetViewFrustum().m_fFar, 500.0f);
    EXPECT_EQ(camera->GetViewFrustum().m_fTop, 0.375f);
    EXPECT_EQ(camera->GetLODAdjust(), 1.5f);

    // One update: world transforms, bounds and the states below.
    root->Update(0.0f);
    root->UpdateProperties();
    root->UpdateEffects();
    EXPECT_EQ(child->GetWorldTranslate(), NiPoint3(1, 2, 4));
    EXPECT_EQ(camera->GetWorldBound().m_kCenter, NiPoint3(1, 2, 4));
    EXPECT_EQ(camera->GetWorldScale(), 2.0f);
    EXPECT_EQ(light->GetWorldTranslate(), NiPoint3(1, 7, 3));
    EXPECT_EQ(effect->GetWorldProjectionTranslation(), NiPoint3(-1, -2, -13));
  }
};

TEST_F(NiSceneStream, ScenesLoadInEveryVersionAndBothByteOrdersAndSurviveSaveAndClone) {
  for (u32 version : kVersions) {
    for (bool little : {true, false}) {
      SCOPED_TRACE(testing::Message() << std::hex << version << (little ? " little" : " big"));
      NiStream stream;
      ASSERT_TRUE(Load(stream, Scene(version, little))) << stream.GetLastErrorMessage();
      NiNodePtr root = NiDynamicCast(NiNode, stream.GetObjectAt(0));
      CheckScene(root, version);

      NiStream reloaded;
      ASSERT_TRUE(Load(reloaded, SaveToBytes(root))) << reloaded.GetLastErrorMessage();
      NiNodePtr again = NiDynamicCast(NiNode, reloaded.GetObjectAt(0));
      EXPECT_TRUE(root->IsEqual(again));
      CheckScene(again, version);

      // Clones keep the names here, so that they compare equal.
      NiObjectNET::ms_eCopyType = NiCloningProcess::CLONE_NAME_SAME;
      NiNodePtr clone = NiDynamicCast(NiNode, root->Clone());
      NiObjectNET::ms_eCopyType = NiCloningProcess::CLONE_NAME_NONE;
      ASSERT_TRUE(clone);
      // A cloned effect starts with no unaffected nodes; apart from that the copy is equal.
      auto* cloneLamp = NiDynamicCast(NiPointLight, clone->GetAt(1));
      EXPECT_TRUE(cloneLamp->GetUnaffectedNodeList().IsEmpty());
      NiDynamicCast(NiPointLight, root->GetAt(1))->DetachUnaffectedNode(NiDynamicCast(NiNode, root->GetAt(0)));
      EXPECT_TRUE(root->IsEqual(clone));
      NiNode* cloneChild = NiDynamicCast(NiNode, clone->GetAt(0));
      NiProperty* cloneMaterial = clone->GetProperty(NiMaterialProperty::TYPE);
      EXPECT_EQ(cloneMaterial, cloneChild->GetProperty(NiMaterialProperty::TYPE));
      EXPECT_NE(cloneMaterial, root->GetProperty(NiMaterialProperty::TYPE));
      // The clone's effects are the cloned ones, attached to the cloned node.
      NiDynamicEffect* cloneLight = clone->GetEffectList().GetTail();
      EXPECT_EQ(cloneLight, clone->GetAt(1));
      EXPECT_EQ(cloneLight->GetAffectedNodeList().GetHead(), clone);
    }
  }
}

TEST_F(NiSceneStream, EveryTruncationOfASceneFailsCleanly) {
  const std::vector<u8> whole = Scene(V(20, 2, 2, 7), false);
  for (size_t n = 0; n < whole.size(); ++n) {
    NiStream stream;
    std::vector<u8> part(whole.begin(), whole.begin() + static_cast<long>(n));
    EXPECT_FALSE(Load(stream, part)) << n;
    EXPECT_EQ(stream.GetObjectCount(), 0u);
  }
  const std::vector<u8> old = Scene(V(4, 2, 2, 0), true);
  for (size_t n = 0; n < old.size(); n += 3) {
    NiStream stream;
    std::vector<u8> part(old.begin(), old.begin() + static_cast<long>(n));
    EXPECT_FALSE(Load(stream, part)) << n;
  }
}

TEST_F(NiSceneStream, AChildListThatMakesANodeItsOwnAncestorFailsTheLoad) {
  struct Case {
    const char* what;
    std::vector<u32> first, second;
  } cases[] = {
      {"itself", {0}, {}},
      {"its parent", {1}, {0}},
      {"its grandparent", {1}, {2}},
  };
  for (const Case& c : cases) {
    for (u32 version : {V(10, 0, 1, 0), V(20, 2, 2, 7)}) {
      NifBuilder nif(version);
      nif.Add("NiNode", nif.Block().av("A", 0, {0, 0, 0}, 1, {}).node(c.first, {}));
      nif.Add("NiNode", nif.Block().av("B", 0, {0, 0, 0}, 1, {}).node(c.second, {}));
      nif.Add("NiNode", nif.Block().av("C", 0, {0, 0, 0}, 1, {}).node({0}, {}));
      nif.Top(0);
      NiStream stream;
      EXPECT_FALSE(Load(stream, nif.Build())) << c.what;
      EXPECT_EQ(stream.GetLastError(), NiStream::ERR_MALFORMED) << c.what;
    }
  }
}

TEST_F(NiSceneStream, LinksToObjectsOfTheWrongClassAreNullLinks) {
  NifBuilder nif(V(20, 2, 2, 7));
  // The property list names a node, the child list a property, the effect list a node.
  nif.Add("NiNode", nif.Block().av("Root", 0, {0, 0, 0}, 1, {1, 2}).node({2, 1}, {1}));
  nif.Add("NiNode", nif.Block().av("Other", 0, {0, 0, 0}, 1, {}).node({}, {}));
  nif.Add("NiDitherProperty", nif.Block().property("D").flags(1));
  nif.Add("NiPointLight", nif.Block().av("Lamp", 0, {0, 0, 0}, 1, {}).effect(true, {2}).light(1, {1, 1, 1}, {1, 1, 1},
                                                                                              {1, 1, 1}).f32(0).f32(1).f32(0));
  nif.Top(0);
  nif.Top(3);
  NiStream stream;
  ASSERT_TRUE(Load(stream, nif.Build())) << stream.GetLastErrorMessage();
  NiNode* root = NiDynamicCast(NiNode, stream.GetObjectAt(0));
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->GetPropertyList().GetSize(), 2u);
  EXPECT_EQ(root->GetPropertyList().GetTail(), nullptr);  // the node in the property list
  EXPECT_EQ(root->GetAt(0), nullptr);                      // the property in the child list
  EXPECT_NE(root->GetAt(1), nullptr);
  EXPECT_TRUE(root->GetEffectList().IsEmpty());
  NiPointLight* lamp = NiDynamicCast(NiPointLight, stream.GetObjectAt(1));
  EXPECT_TRUE(lamp->GetUnaffectedNodeList().IsEmpty());
  root->Update(0.0f);
  root->UpdateProperties();
}

TEST_F(NiSceneStream, OldBlocksConvertFlagsAndRefuseBoundingVolumesTheyCannotRead) {
  // 0x0177 in a 4.2.2.0 block: layout 0x0277, old collision bits removed (0x004F), low six bits.
  NifBuilder nif(V(4, 2, 2, 0));
  nif.Add("NiNode", nif.Block().av("N", 0x0177, {0, 0, 0}, 1, {}, NifBuilder::Body::IDENTITY, NUL, false, true)
                        .node({}, {}));
  nif.Top(0);
  NiStream stream;
  ASSERT_TRUE(Load(stream, nif.Build())) << stream.GetLastErrorMessage();
  EXPECT_EQ(NiDynamicCast(NiNode, stream.GetObjectAt(0))->GetFlags(), 0x000F);

  // A 20.0.0.3 block loses 0x0040; 20.0.0.4 keeps it.
  for (u32 version : {V(20, 0, 0, 3), V(20, 0, 0, 4)}) {
    NifBuilder n2(version);
    n2.Add("NiNode", n2.Block().av("N", 0x00C1, {0, 0, 0}, 1, {}).node({}, {}));
    n2.Top(0);
    NiStream s2;
    ASSERT_TRUE(Load(s2, n2.Build()));
    EXPECT_EQ(NiDynamicCast(NiNode, s2.GetObjectAt(0))->GetFlags(), version < V(20, 0, 0, 4) ? 0x0081 : 0x00C1);
  }

  // A bounding volume of the old collision path: the load fails instead of reading on.
  NifBuilder old(V(5, 0, 0, 18));
  old.Add("NiNode", old.Block().av("N", 0, {0, 0, 0}, 1, {}, NifBuilder::Body::IDENTITY, NUL, true).node({}, {}));
  old.Top(0);
  NiStream s3;
  EXPECT_FALSE(Load(s3, old.Build()));
  EXPECT_EQ(s3.GetLastError(), NiStream::ERR_MALFORMED);
  EXPECT_STREQ(s3.GetLastErrorMessage(), "Old collision data cannot be parsed.");
}

// Legacy flag words of property blocks before 10.0.1.2, per kind and version.
TEST_F(NiSceneStream, PropertiesConvertLegacyFlagsPerVersion) {
  struct Case {
    const char* cls;
    u32 version;
    u16 legacy;
    std::vector<u32> after;  // 32-bit fields after the flags
    u16 expected;
  } cases[] = {
      {"NiAlphaProperty", V(10, 0, 1, 1), 0xFFFF, {}, 0x3FFF},
      {"NiDitherProperty", V(10, 0, 1, 1), 0xFFFF, {}, 0x0001},
      {"NiShadeProperty", V(10, 0, 1, 1), 0xFFFE, {}, 0x0000},
      {"NiVertexColorProperty", V(10, 0, 1, 1), 0xFFFF, {2, 0}, 0x0027},
      {"NiZBufferProperty", V(10, 0, 1, 1), 0xFFFF, {6}, 0x001B},
      {"NiFogProperty", V(5, 0, 0, 21), 0x001A, {}, 0x0007},
      {"NiFogProperty", V(5, 0, 0, 22), 0x001A, {}, 0x0002},
  };
  for (const Case& c : cases) {
    for (bool little : {true, false}) {
      NifBuilder nif(c.version, little);
      auto body = nif.Block().property("P", c.legacy);
      if (std::string(c.cls) == "NiAlphaProperty") body.u8(9);
      for (u32 v : c.after) body.u32(v);
      if (std::string(c.cls) == "NiFogProperty") body.f32(0.5f).f32(1).f32(0).f32(0);
      nif.Add(c.cls, body);
      nif.Top(0);
      NiStream stream;
      ASSERT_TRUE(Load(stream, nif.Build())) << c.cls << stream.GetLastErrorMessage();
      NiObject* p = stream.GetObjectAt(0);
      u16 flags = 0;
      if (auto* a = NiDynamicCast(NiAlphaProperty, p)) flags = a->GetFlags();
      if (auto* d = NiDynamicCast(NiDitherProperty, p)) flags = d->GetFlags();
      if (auto* s = NiDynamicCast(NiShadeProperty, p)) flags = s->GetFlags();
      if (auto* v = NiDynamicCast(NiVertexColorProperty, p)) flags = v->GetFlags();
      if (auto* z = NiDynamicCast(NiZBufferProperty, p)) flags = z->GetFlags();
      if (auto* f = NiDynamicCast(NiFogProperty, p)) flags = f->GetFlags();
      EXPECT_EQ(flags, c.expected) << c.cls << " " << std::hex << c.version;
    }
  }
}

TEST_F(NiSceneStream, StencilsReadBothLayoutsAndSaveTheNewOne) {
  for (u32 version : {V(20, 0, 0, 5), V(20, 1, 0, 2)}) {
    NifBuilder nif(version, false);
    auto body = nif.Block().property("S");
    if (version < V(20, 1, 0, 2))
      body.u8(1).u32(5).u32(7).u32(0xFF).u32(1).u32(2).u32(3).u32(2);
    else
      body.u16(0x59A3).u32(7).u32(0xFF);
    nif.Add("NiStencilProperty", body);
    nif.Top(0);
    NiStream stream;
    ASSERT_TRUE(Load(stream, nif.Build()));
    auto* stencil = NiDynamicCast(NiStencilProperty, stream.GetObjectAt(0));
    ASSERT_NE(stencil, nullptr);
    EXPECT_EQ(stencil->GetFlags(), 0x59A3);
    EXPECT_EQ(stencil->GetStencilReference(), 7u);
    NiStencilPropertyPtr held = stencil;
    NiStream reloaded;
    ASSERT_TRUE(Load(reloaded, SaveToBytes(held)));
    EXPECT_TRUE(held->IsEqual(reloaded.GetObjectAt(0)));
  }
}

TEST_F(NiSceneStream, CameraAndLightBlocksFollowTheirVersionGates) {
  struct Case {
    u32 version;
    bool ortho;
  } cases[] = {{V(10, 0, 1, 4), false}, {V(10, 0, 1, 5), true}, {V(10, 0, 1, 14), true}, {V(10, 0, 1, 15), true}};
  for (const Case& c : cases) {
    NifBuilder nif(c.version);
    nif.Add("NiCamera", nif.Block().av("C", 0, {0, 0, 0}, 1, {}).camera({-1, 1, 1, -1, 1, 10}, true, {0, 1, 1, 0}, 1));
    nif.Top(0);
    NiStream stream;
    ASSERT_TRUE(Load(stream, nif.Build())) << std::hex << c.version;
    EXPECT_EQ(NiDynamicCast(NiCamera, stream.GetObjectAt(0))->GetViewFrustum().m_bOrtho, c.ortho);
  }
  for (u32 version : {V(20, 2, 0, 4), V(20, 2, 0, 5)}) {
    NifBuilder nif(version);
    auto body = nif.Block().av("S", 0, {0, 0, 0}, 1, {}).effect(false, {}).light(1, {1, 1, 1}, {1, 1, 1}, {1, 1, 1});
    body.f32(0).f32(1).f32(0).f32(30);
    if (version >= V(20, 2, 0, 5)) body.f32(20);
    body.f32(2);
    nif.Add("NiSpotLight", body);
    nif.Top(0);
    NiStream stream;
    ASSERT_TRUE(Load(stream, nif.Build()));
    auto* spot = NiDynamicCast(NiSpotLight, stream.GetObjectAt(0));
    EXPECT_EQ(spot->GetSpotAngle(), 30.0f);
    EXPECT_EQ(spot->GetInnerSpotAngle(), version >= V(20, 2, 0, 5) ? 20.0f : 0.0f);
    EXPECT_EQ(spot->GetSpotExponent(), 2.0f);
    EXPECT_EQ(spot->GetRevisionID(), 3u);
    EXPECT_FALSE(spot->GetSwitch());
  }
}

}  // namespace ni_scene_stream_test
