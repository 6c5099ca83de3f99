#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "kit/main/NiCamera.h"
#include "kit/main/NiDynamicEffect.h"
#include "kit/main/NiDynamicEffectState.h"
#include "kit/main/NiNode.h"
#include "kit/main/NiTextureEffect.h"
#include "tests/kit/NiTestMath.h"
#include "tests/kit/NiTestAllocator.h"

namespace {

// A leaf with a model bound that it carries to world space, and that records being seen.
class TestLeaf : public NiAVObject {
  NiDeclareRTTI;

 public:
  explicit TestLeaf(f32 radius = 1.0f) { m_kModelBound.SetCenterAndRadius(NiPoint3::ZERO, radius); }
  void UpdateWorldBound() override { m_kWorldSphere.Update(m_kModelBound, m_kWorldTransform); }
  void UpdatePropertiesDownward(NiPropertyState* state) override { m_spProperties = state; }
  void UpdateEffectsDownward(NiDynamicEffectState* state) override { m_spEffects = state; }
  void OnVisible(NiCullingProcess&) override { ++m_iSeen; }
  void UpdateWorldData() override {
    ++m_iWorldUpdates;
    NiAVObject::UpdateWorldData();
  }

  NiBound m_kModelBound;
  NiPropertyStatePtr m_spProperties;
  NiDynamicEffectStatePtr m_spEffects;
  int m_iSeen = 0;
  int m_iWorldUpdates = 0;
};
NiImplementRTTI(TestLeaf, NiAVObject);

class TestTransformController : public NiTimeController {
 public:
  bool DrivesTransform() const override { return true; }
  void Update(float t) override { m_fLast = t; }
  float m_fLast = -1;
};

NiMatrix3 RotZ90() { return NiMatrix3(0, -1, 0, 1, 0, 0, 0, 0, 1); }

class NiScene : public NiKitTest {};

TEST(NiBound, MergesComputesAndCarries) {
  NiBound a;
  a.SetCenterAndRadius(NiPoint3(5, 0, 0), 1);
  NiBound b;
  b.SetCenterAndRadius(NiPoint3::ZERO, 2);
  a.Merge(&b);
  EXPECT_EQ(a.m_kCenter, NiPoint3(2, 0, 0));
  EXPECT_EQ(a.m_fRadius, 4.0f);
  NiBound inside;
  inside.SetCenterAndRadius(NiPoint3(1, 0, 0), 0.5f);
  NiBound before = a;
  a.Merge(&inside);
  EXPECT_EQ(a, before);
  NiBound huge;
  huge.SetCenterAndRadius(NiPoint3(0, 1, 0), 100);
  a.Merge(&huge);
  EXPECT_EQ(a, huge);

  const NiPoint3 points[] = {NiPoint3(0, 0, 0), NiPoint3(2, 0, 0)};
  NiBound c;
  c.ComputeFromData(2, points);
  EXPECT_EQ(c.m_kCenter, NiPoint3(1, 0, 0));
  EXPECT_EQ(c.m_fRadius, 1.0f);
  c.ComputeFromData(0, points);
  EXPECT_EQ(c.m_fRadius, 0.0f);

  NiTransform t;
  t.MakeIdentity();
  t.m_kTranslation = NiPoint3(0, 0, 3);
  t.m_fScale = 2;
  NiBound d;
  d.SetCenterAndRadius(NiPoint3(1, 0, 0), 1);
  NiBound e;
  e.Update(d, t);
  EXPECT_EQ(e.m_kCenter, NiPoint3(2, 0, 3));
  EXPECT_EQ(e.m_fRadius, 2.0f);
}

TEST_F(NiScene, ChildrenFillSlotsMoveBetweenParentsAndNeverFormACycle) {
  NiNodePtr root = new (nullptr, nullptr, 0) NiNode;
  NiAVObjectPtr kids[3] = {new (nullptr, nullptr, 0) TestLeaf, new (nullptr, nullptr, 0) TestLeaf, new (nullptr, nullptr, 0) TestLeaf};
  for (auto& k : kids) root->AttachChild(k);
  EXPECT_EQ(root->DetachChildAt(0), kids[0]);
  EXPECT_EQ(kids[0]->GetParent(), nullptr);
  NiAVObjectPtr extra = new (nullptr, nullptr, 0) TestLeaf;
  root->AttachChild(extra, true);
  EXPECT_EQ(root->GetAt(0), extra);
  root->DetachChildAt(0);
  root->AttachChild(extra, false);
  EXPECT_EQ(root->GetAt(3), extra);
  EXPECT_EQ(root->DetachChildAt(9), nullptr);

  NiNodePtr other = new (nullptr, nullptr, 0) NiNode;
  other->AttachChild(kids[1]);
  EXPECT_EQ(root->GetAt(1), nullptr);
  EXPECT_EQ(kids[1]->GetParent(), other);
  EXPECT_EQ(root->SetAt(6, kids[2]), nullptr);
  EXPECT_EQ(root->GetAt(6), kids[2]);
  EXPECT_EQ(root->GetArrayCount(), 7u);

  // A node refuses itself and its ancestors, by any hierarchy operation.
  NiNodePtr mid = new (nullptr, nullptr, 0) NiNode;
  NiNodePtr low = new (nullptr, nullptr, 0) NiNode;
  root->AttachChild(mid);
  mid->AttachChild(low);
  for (NiNode* refused : {root.operator NiNode*(), mid.operator NiNode*(), low.operator NiNode*()}) {
    low->AttachChild(refused);
    EXPECT_EQ(low->SetAt(0, refused), nullptr);
  }
  EXPECT_EQ(low->GetChildCount(), 0u);
  EXPECT_EQ(mid->GetParent(), root);
  root->Update(0.0f);  // ends
}

TEST_F(NiScene, FullUpdateFillsWorldTransformsAndBoundsAndUpwardPassFixesAncestors) {
  NiNodePtr root = new (nullptr, nullptr, 0) NiNode;
  root->SetTranslate(NiPoint3(10, 0, 0));
  root->SetRotate(RotZ90());
  root->SetScale(2);
  NiNodePtr mid = new (nullptr, nullptr, 0) NiNode;
  mid->SetTranslate(NiPoint3(1, 0, 0));
  TestLeaf* a = new (nullptr, nullptr, 0) TestLeaf(1);
  TestLeaf* b = new (nullptr, nullptr, 0) TestLeaf(1);
  b->SetTranslate(NiPoint3(0, 3, 0));
  root->AttachChild(mid);
  mid->AttachChild(a);
  mid->AttachChild(b);
  NiNodePtr empty = new (nullptr, nullptr, 0) NiNode;
  root->AttachChild(empty);
  root->Update(0.0f);
  NiTestExpectNear(mid->GetWorldTranslate(), NiPoint3(10, 2, 0));
  EXPECT_EQ(b->GetWorldScale(), 2.0f);
  NiTestExpectNear(b->GetWorldTranslate(), NiPoint3(4, 2, 0));
  EXPECT_EQ(empty->GetWorldBound().m_fRadius, 0.0f);
  // Leaves at (10,2,0) and (4,2,0) radius 2 each: the merge spans both.
  EXPECT_NEAR(mid->GetWorldBound().m_fRadius, 5.0f, 1e-5f);
  NiTestExpectNear(root->GetWorldBound().m_kCenter, NiPoint3(7, 2, 0));

  // Updating a leaf refreshes it and the bounds above it, not its sibling.
  const int siblingUpdates = a->m_iWorldUpdates;
  b->SetTranslate(NiPoint3(0, 13, 0));
  b->Update(0.0f);
  EXPECT_EQ(a->m_iWorldUpdates, siblingUpdates);
  NiTestExpectNear(b->GetWorldTranslate(), NiPoint3(-16, 2, 0));
  EXPECT_NEAR(root->GetWorldBound().m_fRadius, 15.0f, 1e-4f);
}

TEST_F(NiScene, SelectiveFlagsAndPassesFollowTheAnimatedParts) {
  NiNodePtr root = new (nullptr, nullptr, 0) NiNode;
  NiNodePtr still = new (nullptr, nullptr, 0) NiNode;
  NiNodePtr moving = new (nullptr, nullptr, 0) NiNode;
  TestLeaf* stillLeaf = new (nullptr, nullptr, 0) TestLeaf;
  TestLeaf* movingLeaf = new (nullptr, nullptr, 0) TestLeaf;
  root->AttachChild(still);
  root->AttachChild(moving);
  still->AttachChild(stillLeaf);
  moving->AttachChild(movingLeaf);
  TestTransformController* controller = new (nullptr, nullptr, 0) TestTransformController;
  moving->SetControllers(controller);
  bool selective = false, rigid = true;
  root->SetSelectiveUpdateFlags(selective, false, rigid);
  EXPECT_TRUE(selective);
  EXPECT_FALSE(rigid);
  EXPECT_EQ(still->GetFlags() & 0x1E, NiAVObject::AV_SELECTIVE_RIGID);
  EXPECT_EQ(moving->GetFlags() & 0x1E, NiAVObject::AV_SELECTIVE_UPDATE | NiAVObject::AV_SELECTIVE_TRANSFORMS |
                                           NiAVObject::AV_SELECTIVE_RIGID);
  EXPECT_EQ(movingLeaf->GetFlags() & 0x1E, NiAVObject::AV_SELECTIVE_UPDATE | NiAVObject::AV_SELECTIVE_TRANSFORMS |
                                               NiAVObject::AV_SELECTIVE_RIGID);
  EXPECT_EQ(root->GetFlags() & 0x1E, NiAVObject::AV_SELECTIVE_UPDATE);

  root->Update(0.0f);
  root->UpdateNodeBound();
  moving->SetTranslate(NiPoint3(5, 0, 0));
  still->SetTranslate(NiPoint3(0, 7, 0));
  const int stillUpdates = stillLeaf->m_iWorldUpdates;
  root->UpdateSelectedDownwardPass(2.0f);
  EXPECT_EQ(controller->m_fLast, 2.0f);
  EXPECT_EQ(stillLeaf->m_iWorldUpdates, stillUpdates);  // not selective: skipped
  EXPECT_EQ(still->GetWorldTranslate(), NiPoint3::ZERO);
  EXPECT_EQ(movingLeaf->GetWorldTranslate(), NiPoint3(5, 0, 0));

  // The rigid pass carries the stored model bound instead of merging the children's.
  moving->SetTranslate(NiPoint3(0, 0, 9));
  moving->UpdateRigidDownwardPass(3.0f);
  NiTestExpectNear(moving->GetWorldBound().m_kCenter, NiPoint3(0, 0, 9));
  EXPECT_EQ(controller->m_fLast, 3.0f);
}

TEST_F(NiScene, PropertyStatesTakeTheNearestPropertyOfEachKind) {
  NiNodePtr root = new (nullptr, nullptr, 0) NiNode;
  NiNodePtr mid = new (nullptr, nullptr, 0) NiNode;
  TestLeaf* leaf = new (nullptr, nullptr, 0) TestLeaf;
  TestLeaf* plain = new (nullptr, nullptr, 0) TestLeaf;
  root->AttachChild(mid);
  mid->AttachChild(leaf);
  root->AttachChild(plain);
  NiAlphaPropertyPtr rootAlpha = new (nullptr, nullptr, 0) NiAlphaProperty;
  NiAlphaPropertyPtr near1 = new (nullptr, nullptr, 0) NiAlphaProperty;
  NiAlphaPropertyPtr near2 = new (nullptr, nullptr, 0) NiAlphaProperty;
  NiMaterialPropertyPtr material = new (nullptr, nullptr, 0) NiMaterialProperty;
  root->AttachProperty(rootAlpha);
  root->AttachProperty(material);
  mid->AttachProperty(near1);
  mid->AttachProperty(near2);  // nearer the head: the tail one wins
  root->UpdateProperties();
  ASSERT_TRUE(leaf->m_spProperties);
  EXPECT_EQ(leaf->m_spProperties->GetAlpha(), near1);
  EXPECT_EQ(leaf->m_spProperties->GetMaterial(), material);
  EXPECT_EQ(plain->m_spProperties->GetAlpha(), rootAlpha);
  EXPECT_EQ(plain->m_spProperties->GetZBuffer(), NiZBufferProperty::GetDefault());
  EXPECT_EQ(mid->GetProperty(NiAlphaProperty::TYPE), near2);

  // From the deepest object, the state is built from the root outward.
  leaf->m_spProperties = nullptr;
  leaf->UpdateProperties();
  EXPECT_EQ(leaf->m_spProperties->GetAlpha(), near1);
  EXPECT_EQ(leaf->m_spProperties->GetMaterial(), material);

  NiPropertyState state;
  for (int k = 0; k < NiProperty::PROPERTY_KIND_COUNT; ++k) EXPECT_NE(state.GetProperty(k), nullptr) << k;
  const u32 refs = NiAlphaProperty::GetDefault()->GetRefCount();
  state.SetProperty(rootAlpha);
  EXPECT_EQ(state.GetAlpha(), rootAlpha);
  EXPECT_EQ(NiAlphaProperty::GetDefault()->GetRefCount(), refs - 1);
  state.SetProperty(nullptr);
  EXPECT_EQ(state.GetDither(), NiDitherProperty::GetDefault());
}

TEST_F(NiScene, EffectStatesSkipUnaffectedSubtreesWithoutChangingTheParentsState) {
  NiNodePtr root = new (nullptr, nullptr, 0) NiNode;
  NiNodePtr lit = new (nullptr, nullptr, 0) NiNode;
  NiNodePtr dark = new (nullptr, nullptr, 0) NiNode;
  TestLeaf* litLeaf = new (nullptr, nullptr, 0) TestLeaf;
  TestLeaf* darkLeaf = new (nullptr, nullptr, 0) TestLeaf;
  root->AttachChild(lit);
  root->AttachChild(dark);
  lit->AttachChild(litLeaf);
  dark->AttachChild(darkLeaf);
  NiPointLightPtr light = new (nullptr, nullptr, 0) NiPointLight;
  root->AttachChild(light);
  root->AttachEffect(light);
  light->AttachUnaffectedNode(dark);
  root->UpdateEffects();
  ASSERT_TRUE(litLeaf->m_spEffects);
  ASSERT_TRUE(darkLeaf->m_spEffects);
  ASSERT_NE(litLeaf->m_spEffects->GetLightHead(), nullptr);
  EXPECT_EQ(litLeaf->m_spEffects->GetLightHead()->m_pkEffect, light);
  EXPECT_EQ(darkLeaf->m_spEffects->GetLightHead(), nullptr);
  EXPECT_NE(litLeaf->m_spEffects, darkLeaf->m_spEffects);

  // Without effects anywhere, leaves get no state.
  NiNodePtr bare = new (nullptr, nullptr, 0) NiNode;
  TestLeaf* bareLeaf = new (nullptr, nullptr, 0) TestLeaf;
  bare->AttachChild(bareLeaf);
  bare->UpdateEffects();
  EXPECT_EQ(bareLeaf->m_spEffects, nullptr);

  // Attach and detach keep both sides in step; destroying the effect detaches it.
  light->AttachAffectedNode(root);
  EXPECT_EQ(light->GetAffectedNodeList().GetSize(), 1u);
  light->AttachAffectedNode(lit);
  EXPECT_EQ(lit->GetEffectList().GetSize(), 1u);
  root->DetachChild(light);
  light = nullptr;
  EXPECT_TRUE(root->GetEffectList().IsEmpty());
  EXPECT_TRUE(lit->GetEffectList().IsEmpty());
}

TEST_F(NiScene, EffectStateListsStaySortedByIndexAndCopiesAreIndependent) {
  std::vector<NiPointLightPtr> lights;
  for (int i = 0; i < 8; ++i) lights.push_back(new (nullptr, nullptr, 0) NiPointLight);
  EXPECT_EQ(lights[1]->GetIndex(), lights[0]->GetIndex() + 1);
  NiDynamicEffectStatePtr state = new (nullptr, nullptr, 0) NiDynamicEffectState;
  EXPECT_TRUE(state->AddEffect(lights[7]));
  EXPECT_TRUE(state->AddEffect(lights[3]));
  EXPECT_TRUE(state->AddEffect(lights[5]));
  EXPECT_FALSE(state->AddEffect(lights[5]));
  EXPECT_FALSE(state->AddEffect(nullptr));
  std::vector<NiDynamicEffect*> order;
  for (auto* item = state->GetLightHead(); item; item = item->m_pkNextItem) order.push_back(item->m_pkEffect);
  EXPECT_EQ(order, (std::vector<NiDynamicEffect*>{lights[3], lights[5], lights[7]}));
  EXPECT_FALSE(state->GetTextureEffects());

  NiTextureEffectPtr env1 = new (nullptr, nullptr, 0) NiTextureEffect;
  NiTextureEffectPtr env2 = new (nullptr, nullptr, 0) NiTextureEffect;
  NiTextureEffectPtr shadow = new (nullptr, nullptr, 0) NiTextureEffect;
  env1->SetTextureType(NiTextureEffect::ENVIRONMENT_MAP);
  env2->SetTextureType(NiTextureEffect::ENVIRONMENT_MAP);
  shadow->SetTextureType(NiTextureEffect::PROJECTED_SHADOW);
  EXPECT_TRUE(state->AddEffect(env1));
  EXPECT_TRUE(state->AddEffect(env2));
  EXPECT_FALSE(state->AddEffect(env2));
  EXPECT_EQ(state->GetEnvironmentMap(), env2);
  EXPECT_TRUE(state->RemoveEffect(env2));
  EXPECT_TRUE(state->AddEffect(shadow));
  EXPECT_TRUE(state->GetTextureEffects());

  NiDynamicEffectStatePtr copy = state->Copy();
  EXPECT_TRUE(copy->RemoveEffect(lights[5]));
  EXPECT_TRUE(copy->RemoveEffect(shadow));
  EXPECT_FALSE(copy->GetTextureEffects());
  EXPECT_FALSE(copy->RemoveEffect(lights[5]));
  EXPECT_TRUE(copy->RemoveEffect(lights[3]));  // a light never changes the texture flag
  EXPECT_EQ(state->GetLightHead()->m_pkNextItem->m_pkEffect, lights[5]);
  EXPECT_EQ(state->GetProjShadowHead()->m_pkEffect, shadow);
  EXPECT_TRUE(state->GetTextureEffects());
}

TEST_F(NiScene, LightsTakeWorldDirectionsAndCountRevisions) {
  NiDirectionalLightPtr dir = new (nullptr, nullptr, 0) NiDirectionalLight;
  dir->SetRotate(RotZ90());
  const u32 revision = dir->GetRevisionID();
  dir->Update(0.0f);
  NiTestExpectNear(dir->GetWorldDirection(), NiPoint3(0, 1, 0));
  EXPECT_EQ(dir->GetRevisionID(), revision + 1);
  NiSpotLightPtr spot = new (nullptr, nullptr, 0) NiSpotLight;
  spot->SetRotate(RotZ90());
  spot->Update(0.0f);
  EXPECT_EQ(spot->GetRevisionID(), 3u);
  NiTestExpectNear(spot->GetWorldDirection(), NiPoint3(0, 1, 0));
  spot->SetDimmer(0.5f);
  EXPECT_EQ(spot->GetRevisionID(), 4u);

  NiPointLightPtr a = new (nullptr, nullptr, 0) NiPointLight;
  NiPointLightPtr b = new (nullptr, nullptr, 0) NiPointLight;
  b->SetSwitch(false);
  b->IncRevisionID();
  EXPECT_TRUE(a->IsEqual(b));
  NiPointLightPtr clone = static_cast<NiPointLight*>(b->Clone());
  EXPECT_EQ(clone->GetIndex(), b->GetIndex() + 1);
  EXPECT_EQ(clone->GetRevisionID(), b->GetRevisionID());
  EXPECT_FALSE(clone->GetSwitch());
}

TEST_F(NiScene, TextureEffectsProjectFromTheirWorldTransform) {
  NiTextureEffectPtr effect = new (nullptr, nullptr, 0) NiTextureEffect;
  effect->SetTranslate(NiPoint3(0, 0, 10));
  effect->SetScale(2);
  effect->SetModelClippingPlane(NiPlane(NiPoint3(0, 0, 1), 1.0f));
  effect->Update(0.0f);
  EXPECT_EQ(effect->GetWorldProjectionMatrix(), NiMatrix3::IDENTITY * 0.5f);
  EXPECT_EQ(effect->GetWorldProjectionTranslation(), NiPoint3(0, 0, -5));
  EXPECT_EQ(effect->GetWorldClippingPlane(), NiPlane(NiPoint3(0, 0, 1), 12.0f));

  NiTextureEffectPtr sphere = new (nullptr, nullptr, 0) NiTextureEffect;
  sphere->SetTextureCoordGen(NiTextureEffect::SPHERE_MAP);
  const u32 revision = sphere->GetRevisionID();
  sphere->Update(0.0f);
  EXPECT_EQ(sphere->GetWorldProjectionMatrix(), NiMatrix3(0, 0, 0.5f, 0, -0.5f, 0, 0, 0, 0));
  EXPECT_EQ(sphere->GetWorldProjectionTranslation(), NiPoint3(0.5f, 0.5f, 0));
  EXPECT_EQ(sphere->GetRevisionID(), revision + 1);
}

TEST_F(NiScene, CamerasMapTheFrustumToClipSpace) {
  NiCameraPtr camera = new (nullptr, nullptr, 0) NiCamera;
  const f32* m = camera->GetWorldToCameraMatrix();
  auto clip = [&](const NiPoint3& p) {
    f32 out[4];
    for (int r = 0; r < 4; ++r) out[r] = m[r * 4] * p.x + m[r * 4 + 1] * p.y + m[r * 4 + 2] * p.z + m[r * 4 + 3];
    return std::vector<f32>(out, out + 4);
  };
  auto near = clip(NiPoint3(1, 0, 0));
  EXPECT_NEAR(near[2] / near[3], 0.0f, 1e-6f);
  auto far = clip(NiPoint3(2, 0, 0));
  EXPECT_NEAR(far[2] / far[3], 1.0f, 1e-6f);
  auto mid = clip(NiPoint3(1.5f, 0, 0));
  EXPECT_NEAR(mid[2] / mid[3], 2.0f / 3.0f, 1e-6f);
  auto top = clip(NiPoint3(1, 0.5f, 0));
  EXPECT_NEAR(top[1] / top[3], 1.0f, 1e-6f);
  EXPECT_EQ(NiPlane(NiPoint3(0, 0, 1), NiPoint3(3, 4, 5)).GetConstant(), 5.0f);
  // The flag-only constructor sets the projection alone (the planes are the caller's to fill;
  // reading them before would read indeterminate values).
  const NiFrustum ortho(true);
  EXPECT_TRUE(ortho.m_bOrtho);
  const NiFrustum perspective(false);
  EXPECT_FALSE(perspective.m_bOrtho);
}

// Everything culling reaches, recorded.
class RecordingCuller : public NiFrustumCullingProcess {
 public:
  using NiFrustumCullingProcess::NiFrustumCullingProcess;
};

TEST_F(NiScene, CullingTestsBoundsAgainstTheFrustumPlanesAndHonoursTheCulledFlag) {
  NiNodePtr root = new (nullptr, nullptr, 0) NiNode;
  TestLeaf* ahead = new (nullptr, nullptr, 0) TestLeaf(0.5f);
  ahead->SetTranslate(NiPoint3(5, 0, 0));
  TestLeaf* behind = new (nullptr, nullptr, 0) TestLeaf(0.5f);
  behind->SetTranslate(NiPoint3(-5, 0, 0));
  TestLeaf* beside = new (nullptr, nullptr, 0) TestLeaf(0.5f);
  beside->SetTranslate(NiPoint3(5, 10, 0));
  TestLeaf* straddling = new (nullptr, nullptr, 0) TestLeaf(0.5f);
  straddling->SetTranslate(NiPoint3(5, 2.7f, 0));  // the top plane is y = x/2
  TestLeaf* hidden = new (nullptr, nullptr, 0) TestLeaf(0.5f);
  hidden->SetTranslate(NiPoint3(5, 0, 0));
  hidden->SetAppCulled(true);
  for (NiAVObject* leaf : {static_cast<NiAVObject*>(ahead), static_cast<NiAVObject*>(behind),
                           static_cast<NiAVObject*>(beside), static_cast<NiAVObject*>(straddling),
                           static_cast<NiAVObject*>(hidden)})
    root->AttachChild(leaf);
  NiCameraPtr camera = new (nullptr, nullptr, 0) NiCamera;
  camera->SetViewFrustum(NiFrustum(-0.5f, 0.5f, 0.5f, -0.5f, 1.0f, 100.0f, false));
  camera->Update(0.0f);
  root->Update(0.0f);
  NiVisibleArray visible;
  RecordingCuller culler(&visible);
  culler.SetCamera(*camera);
  culler.Process(root);
  EXPECT_EQ(ahead->m_iSeen, 1);
  EXPECT_EQ(behind->m_iSeen, 0);
  EXPECT_EQ(beside->m_iSeen, 0);
  EXPECT_EQ(straddling->m_iSeen, 1);
  EXPECT_EQ(hidden->m_iSeen, 0);
  EXPECT_EQ(culler.GetVisitedCount(), 5u);  // the root and the four leaves not culled by flag

  // A node with no bound hides its subtree.
  NiNodePtr unbounded = new (nullptr, nullptr, 0) NiNode;
  TestLeaf* under = new (nullptr, nullptr, 0) TestLeaf(1);
  unbounded->AttachChild(under);
  unbounded->Update(0.0f);
  unbounded->SetWorldBound(NiBound());
  culler.Process(unbounded);
  EXPECT_EQ(under->m_iSeen, 0);
}

TEST_F(NiScene, VisibleArraysGrowAndShrink) {
  NiVisibleArray visible(0, 2);
  // Stand-ins never touched, only held: aligned as a geometry would be.
  std::vector<std::max_align_t> fake(5);
  for (std::max_align_t& c : fake) EXPECT_TRUE(visible.Add(reinterpret_cast<NiGeometry&>(c)));
  EXPECT_EQ(visible.GetCount(), 5u);
  EXPECT_EQ(visible.GetAllocatedSize(), 6u);
  EXPECT_TRUE(visible.SetAllocatedSize(2));
  EXPECT_EQ(visible.GetCount(), 2u);
  EXPECT_EQ(visible.GetAt(1), reinterpret_cast<NiGeometry*>(&fake[1]));
  EXPECT_TRUE(visible.SetAllocatedSize(0));
  EXPECT_EQ(visible.GetCount(), 0u);
}

TEST_F(NiScene, AlphaFactorOverridesTheBlendAccessors) {
  NiAlphaPropertyPtr alpha = new (nullptr, nullptr, 0) NiAlphaProperty;
  alpha->SetFlags(0x2000);
  alpha->SetAlphaFactor(0.5f);
  EXPECT_TRUE(alpha->GetAlphaBlending());
  EXPECT_EQ(alpha->GetSrcBlendMode(), NiAlphaProperty::BLEND_SRCALPHA);
  EXPECT_EQ(alpha->GetDestBlendMode(), NiAlphaProperty::BLEND_INVSRCALPHA);
  EXPECT_FALSE(alpha->GetNoSorter());
  alpha->SetAlphaFactor(1.0f);
  EXPECT_FALSE(alpha->GetAlphaBlending());
  EXPECT_EQ(alpha->GetSrcBlendMode(), 0);
  EXPECT_TRUE(alpha->GetNoSorter());

  NiMaterialPropertyPtr material = new (nullptr, nullptr, 0) NiMaterialProperty;
  material->SetShineness(8);
  NiMaterialPropertyPtr clone = static_cast<NiMaterialProperty*>(material->Clone());
  EXPECT_EQ(clone->GetIndex(), material->GetIndex() + 1);
  EXPECT_EQ(clone->GetRevisionID(), 1u);
  EXPECT_EQ(material->GetRevisionID(), 2u);
  EXPECT_TRUE(clone->IsEqual(material));

  NiDitherPropertyPtr d1 = new (nullptr, nullptr, 0) NiDitherProperty, d2 = new (nullptr, nullptr, 0) NiDitherProperty;
  d2->SetFlags(0x10);
  EXPECT_TRUE(d1->IsEqual(d2));
  NiSpecularPropertyPtr s1 = new (nullptr, nullptr, 0) NiSpecularProperty, s2 = new (nullptr, nullptr, 0) NiSpecularProperty;
  s2->SetFlags(0x10);
  EXPECT_FALSE(s1->IsEqual(s2));
}

}  // namespace
