// The sample disc's NIF scene, models and textures, as its archive holds them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "kit/main/NiCamera.h"
#include "kit/main/NiDynamicEffect.h"
#include "kit/main/NiNode.h"
#include "kit/main/NiProperty.h"
#include "kit/main/NiSkinInstance.h"
#include "kit/main/NiStream.h"
#include "kit/main/NiTexturingProperty.h"
#include "kit/main/NiTriBasedGeom.h"
#include "kit/renderer/NiDevImageConverter.h"
#include "kit/renderer/NiPixelData.h"
#include "kit/renderer/NiSourceTexture.h"
#include "tests/kit/NiTestAllocator.h"
#include "tests/kit/NiTestStream.h"
#include "tests/support/PakMembers.h"
#include "tools/src/devtools/NifMesh.h"
#include "tools/src/devtools/NifTexture.h"

namespace {

class NiSampleScene : public NiKitTest {};

TEST_F(NiSampleScene, LoadsFromTheDiscAndUpdates) {
  NiStream stream;
  ASSERT_TRUE(NiTestLoad(stream, qvtest::sampleDiscFile("GAMEDATA/MODELS/SAMPLESCENE.NIF"))) << stream.GetLastErrorMessage();
  EXPECT_FALSE(stream.GetSourceIsLittleEndian());
  NiNodePtr root = NiDynamicCast(NiNode, stream.GetObjectAt(0));
  ASSERT_TRUE(root);
  EXPECT_STREQ(root->GetName(), "SampleScene");
  NiNode* left = NiDynamicCast(NiNode, root->GetObjectByName("Left"));
  NiNode* right = NiDynamicCast(NiNode, root->GetObjectByName("Right"));
  NiCamera* camera = NiDynamicCast(NiCamera, root->GetObjectByName("Camera"));
  NiPointLight* lamp = NiDynamicCast(NiPointLight, root->GetObjectByName("Lamp"));
  ASSERT_TRUE(left && right && camera && lamp);
  // One material object shared by both children.
  NiProperty* shared = left->GetProperty(NiMaterialProperty::TYPE);
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(shared, right->GetProperty(NiMaterialProperty::TYPE));
  EXPECT_NE(shared, root->GetProperty(NiMaterialProperty::TYPE));
  EXPECT_EQ(lamp->GetAffectedNodeList().GetHead(), root);

  root->Update(0.0f);
  root->UpdateProperties();
  root->UpdateEffects();
  EXPECT_EQ(camera->GetParent(), right);
  EXPECT_EQ(camera->GetWorldTranslate(), NiPoint3(2, 0, 10));
  EXPECT_EQ(camera->GetWorldScale(), 0.5f);
  EXPECT_EQ(lamp->GetWorldTranslate(), NiPoint3(0, 4, 0));
  EXPECT_EQ(camera->GetWorldBound().m_kCenter, NiPoint3(2, 0, 10));
  EXPECT_EQ(root->GetWorldBound().m_fRadius, 0.0f);  // no leaf has a bound yet: no geometry
}

// Every model the build wrote from the mesh sources: a node holding one triangle shape
// with its material, vertex-colour and z-buffer properties, equal again after a save and reload.
// Models drawn in the sample level test and write depth, so nearer models hide farther ones
// whatever order they are drawn in. The models listed below have their own shapes and lighting:
// lit ones are shaded by the level's lights through their normals (a texture or the material
// giving their colour), unlit ones show their emissive colour.
TEST_F(NiSampleScene, EveryModelLoadsIntoAnEqualGraph) {
  const struct {
    const char* name;
    bool lit;
    u16 vertices;
    u16 triangles;
  } known[] = {
      {"BEACON.NIF", false, 5, 6},         {"BOLT.NIF", false, 6, 8},         {"CRATE.NIF", true, 24, 12},
      {"RAILBAR.NIF", true, 24, 12},       {"THROWABLECRATE.NIF", true, 24, 12},
  };
  std::vector<std::string> models;
  const std::string folder = "GAMEDATA/MODELS/";
  for (const auto& [path, bytes] : qvtest::sampleDiscMembers()) {
    if (path.rfind(folder, 0) != 0) continue;
    const std::string name = path.substr(folder.size());
    // The scene and the skinned models (their skin data comes first; each is written from a
    // skin source beside its mesh) are tested below.
    std::string stem = name.substr(0, name.rfind('.'));
    std::transform(stem.begin(), stem.end(), stem.begin(), [](unsigned char c) { return std::tolower(c); });
    const bool skinned = std::ifstream(std::string(QV_PROJECT_SOURCE_DIR) + "/data/sample/models/" + stem + ".skin").good();
    if (name != "SAMPLESCENE.NIF" && !skinned) models.push_back(name);
  }
  for (const auto& k : known) EXPECT_NE(std::find(models.begin(), models.end(), k.name), models.end()) << k.name;
  for (const std::string& name : models) {
    SCOPED_TRACE(name);
    NiStream stream;
    ASSERT_TRUE(NiTestLoad(stream, qvtest::sampleDiscFile("GAMEDATA/MODELS/" + name))) << stream.GetLastErrorMessage();
    NiNodePtr root = NiDynamicCast(NiNode, stream.GetObjectAt(0));
    ASSERT_TRUE(root);
    auto* shape = NiDynamicCast(NiTriShape, root->GetAt(0));
    ASSERT_TRUE(shape);
    auto* data = NiDynamicCast(NiTriShapeData, shape->GetModelData());
    ASSERT_TRUE(data);
    EXPECT_GT(data->GetTriangleCount(), 0);
    EXPECT_GT(data->GetBound().m_fRadius, 0.0f);
    auto* vc = static_cast<NiVertexColorProperty*>(shape->GetProperty(NiVertexColorProperty::TYPE));
    auto* z = static_cast<NiZBufferProperty*>(shape->GetProperty(NiZBufferProperty::TYPE));
    ASSERT_TRUE(vc && shape->GetProperty(NiMaterialProperty::TYPE) && z);
    EXPECT_TRUE(z->GetZBufferTest());
    EXPECT_TRUE(z->GetZBufferWrite());
    EXPECT_EQ(z->GetTestFunction(), NiProperty::TEST_LESSEQUAL);
    for (const auto& k : known) {
      if (name != k.name) continue;
      EXPECT_EQ(data->GetVertexCount(), k.vertices);
      EXPECT_EQ(data->GetTriangleCount(), k.triangles);
      EXPECT_EQ(data->GetColors(), nullptr);
      EXPECT_EQ(vc->GetSourceMode(), NiVertexColorProperty::SOURCE_IGNORE);
      EXPECT_EQ(vc->GetLightingMode(), k.lit ? NiVertexColorProperty::LIGHTING_E_A_D : NiVertexColorProperty::LIGHTING_E);
      if (k.lit) {
        EXPECT_NE(data->GetNormals(), nullptr);
      }
    }
    root->Update(0.0f);
    root->UpdateProperties();
    EXPECT_GT(root->GetWorldBound().m_fRadius, 0.0f);
    EXPECT_NE(shape->GetPropertyState(), nullptr);

    NiStream again;
    ASSERT_TRUE(NiTestLoad(again, NiTestSaveToBytes(root))) << again.GetLastErrorMessage();
    EXPECT_TRUE(root->IsEqual(again.GetObjectAt(0)));
  }
}

// Every texture the build wrote from the sample images: one pixel-data object holding the
// image and its whole mipmap chain, in the format data/CMakeLists.txt names for it. The same
// image written little-endian reads back equal, and the development converter turns each into
// the format the console keeps with its colours (5-bit channels widened by shifting).
TEST_F(NiSampleScene, TexturesHoldTheirImagesAndMipChains) {
  using qvtools::NifTextureFormat;
  const struct {
    const char* disc;
    const char* source;
    bool alpha;
    NifTextureFormat written;
    const NiPixelFormat& format;
    const NiPixelFormat& kept;
    int tolerance;
  } textures[] = {
      {"GAMEDATA/TEXTURES/CRATE.NIF", "GAMEDATA/TEXTURES/crate", false, NifTextureFormat::BGR888,
       NiPixelFormat::BGR888, NiPixelFormat::RGB24, 0},
      {"UI\\PR\\PRTITLE_HD.NIF", "UI/PR/prtitle_hd", true, NifTextureFormat::RGBA16, NiPixelFormat::RGBA16,
       NiPixelFormat::RGBA32, 7},
  };
  auto read = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  };
  NiDevImageConverterPtr converter = new (nullptr, __FILE__, __LINE__) NiDevImageConverter;
  for (const auto& t : textures) {
    SCOPED_TRACE(t.disc);
    const std::string source = std::string(QV_PROJECT_SOURCE_DIR) + "/data/sample/textures/" + t.source;
    qvtools::NifImage image;
    std::string error;
    ASSERT_TRUE(qvtools::ParseTextImage(read(source + ".ppm"), image, error)) << error;
    if (t.alpha) {
      ASSERT_TRUE(qvtools::AddTextAlpha(read(source + ".pgm"), image, error)) << error;
    }

    NiStream stream;
    ASSERT_TRUE(NiTestLoad(stream, qvtest::sampleDiscFile(t.disc))) << stream.GetLastErrorMessage();
    ASSERT_EQ(stream.GetObjectCount(), 1u);
    NiPixelDataPtr data = NiDynamicCast(NiPixelData, stream.GetObjectAt(0));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->GetPixelFormat(), t.format);
    EXPECT_EQ(data->GetWidth(), image.width);
    EXPECT_EQ(data->GetHeight(), image.height);
    const u32 levels = NiPixelData::ComputeLevelCount(image.width, image.height);
    ASSERT_EQ(data->GetNumMipmapLevels(), levels);
    EXPECT_EQ(data->GetWidth(levels - 1), 1u);
    EXPECT_EQ(data->GetHeight(levels - 1), 1u);
    const std::vector<u8> packed = qvtools::PackTexturePixels(image.pixels, image.alpha, t.written);
    ASSERT_EQ(data->GetSizeInBytes(0), packed.size());
    EXPECT_EQ(std::vector<u8>(data->GetPixels(0), data->GetPixels(0) + packed.size()), packed);
    const std::vector<u8> last = qvtools::PackTexturePixels(qvtools::BuildMipChain(image).back().pixels, image.alpha,
                                                            t.written);
    EXPECT_EQ(std::vector<u8>(data->GetPixels(levels - 1), data->GetPixels(levels - 1) + last.size()), last);

    NiStream little;
    ASSERT_TRUE(NiTestLoad(little, qvtools::WriteTextureNif(image, true, t.written))) << little.GetLastErrorMessage();
    EXPECT_TRUE(data->IsEqual(little.GetObjectAt(0)));

    ASSERT_TRUE(converter->CanConvertPixelData(t.format, t.kept));
    NiPixelDataPtr kept = converter->ConvertPixelData(*data, t.kept, data, false);
    ASSERT_TRUE(kept);
    ASSERT_EQ(kept->GetSizeInBytes(0), image.pixels.size());
    const u8* got = kept->GetPixels(0);
    const u32 channels = image.alpha ? 4 : 3;
    for (size_t i = 0; i < image.pixels.size(); ++i) {
      if (i % channels == 3) {
        // One alpha bit, set from 128 up: opaque when set, else clear.
        EXPECT_EQ(got[i], image.pixels[i] >= 128 ? 255 : 0) << i;
      } else {
        EXPECT_LE(std::abs(int(got[i]) - int(image.pixels[i])), t.tolerance) << i;
      }
    }
  }
}

// A palette that knows one texture by path, as the display layer's palette knows the textures
// it has loaded.
class OneTexturePalette : public NiTexturePalette {
 public:
  std::string path;
  NiTexturePtr texture;
  NiTexture* GetTexture(const char* p, NiTexture* asking) const override {
    return path == p ? static_cast<NiTexture*>(texture) : asking;
  }
  void SetTexture(const char*, NiTexture*) override {}
};

// The crate's shape modulates with a base map whose source texture names the crate texture
// on the disc; with a palette that knows that texture, the model takes the palette's object.
TEST_F(NiSampleScene, CrateNamesItsTextureForThePalette) {
  auto baseTexture = [](NiStream& stream) -> NiSourceTexture* {
    NiNode* root = NiDynamicCast(NiNode, stream.GetObjectAt(0));
    auto* shape = root ? NiDynamicCast(NiTriShape, root->GetAt(0)) : nullptr;
    auto* texturing = shape ? static_cast<NiTexturingProperty*>(shape->GetProperty(NiTexturingProperty::TYPE)) : nullptr;
    if (!texturing || !texturing->GetBaseMap()) return nullptr;
    EXPECT_EQ(texturing->GetApplyMode(), NiTexturingProperty::APPLY_MODULATE);
    EXPECT_EQ(texturing->GetBaseMap()->GetTextureIndex(), 0u);
    return NiDynamicCast(NiSourceTexture, texturing->GetBaseMap()->GetTexture());
  };
  NiStream plain;
  ASSERT_TRUE(NiTestLoad(plain, qvtest::sampleDiscFile("GAMEDATA/MODELS/CRATE.NIF"))) << plain.GetLastErrorMessage();
  NiSourceTexture* named = baseTexture(plain);
  ASSERT_NE(named, nullptr);
  EXPECT_STREQ(named->GetFilename(), "GAMEDATA/TEXTURES/CRATE.NIF");
  EXPECT_EQ(named->GetSourcePixelData(), nullptr);

  NiStream textureStream;
  ASSERT_TRUE(NiTestLoad(textureStream, qvtest::sampleDiscFile("GAMEDATA/TEXTURES/CRATE.NIF"))) << textureStream.GetLastErrorMessage();
  NiPointer<OneTexturePalette> palette = new (nullptr, nullptr, 0) OneTexturePalette;
  NiTexture::FormatPrefs prefs;
  palette->path = "GAMEDATA/TEXTURES/CRATE.NIF";
  palette->texture = NiSourceTexture::Create(nullptr, NiDynamicCast(NiPixelData, textureStream.GetObjectAt(0)), prefs);
  NiStream resolved;
  resolved.SetTexturePalette(palette);
  ASSERT_TRUE(NiTestLoad(resolved, qvtest::sampleDiscFile("GAMEDATA/MODELS/CRATE.NIF"))) << resolved.GetLastErrorMessage();
  EXPECT_EQ(baseTexture(resolved), palette->texture);
}

// Each skinned model (the lamp, the characters', the blob shadow's, the hero's gear and the vine): skin
// data, partition and shape as the display layer reads them, with one skin bone per bone of its
// skeleton and weights that add up to one; posed at the bind pose it deforms to itself.
TEST_F(NiSampleScene, SkinnedMeshesFollowTheirSkeletons) {
  const struct {
    const char* model;
    const char* skeleton;
  } cases[] = {{"LAMP.NIF", "Lamp.txt"},
               {"PRACTICEDUMMY.NIF", "PracticeDummy.txt"},
               {"SAMPLEPLAYER.NIF", "SamplePlayer.txt"},
               {"SENTRY.NIF", "Sentry.txt"},
               // The arena's enemy kinds wear looks of their own on the sentry's skeleton.
               {"ARENAFROGS.NIF", "Sentry.txt"},
               {"ARENAPLANT.NIF", "Sentry.txt"},
               {"ARENAQUACK.NIF", "Sentry.txt"},
               {"ARENASHOOTER.NIF", "Sentry.txt"},
               {"ARENASANDWORM.NIF", "Sentry.txt"},
               {"ARENASHINOBIS.NIF", "Sentry.txt"},
               {"BLOBSHADOW.NIF", "BlobShadow.txt"},
               {"HEROWEAPON.NIF", "Gear.txt"},
               {"HEROFLUTTEREYE.NIF", "Gear.txt"},
               // The vines' rope, a ring of it on each spring.
               {"VINE.NIF", "Vine.txt"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model);
    NiStream stream;
    ASSERT_TRUE(NiTestLoad(stream, qvtest::sampleDiscFile(std::string("GAMEDATA/MODELS/") + c.model)))
        << stream.GetLastErrorMessage();
    // One skin data, partition and shape for each shape of the model.
    ASSERT_GT(stream.GetObjectCount(), 0u);
    ASSERT_EQ(stream.GetObjectCount() % 3, 0u);

    // The skeleton's bones and their bind positions, from the animation source, and the bones each
    // shape is skinned on (its "skin" line; all the skeleton's bones when it has none).
    std::ifstream source(std::string(QV_PROJECT_SOURCE_DIR) + "/data/sample/anim/" + c.skeleton);
    std::vector<NiPoint3> skeleton;
    std::map<std::string, NiPoint3> byName;
    std::vector<std::vector<NiPoint3>> skins;
    for (std::string line; std::getline(source, line);) {
      std::istringstream in(line);
      std::string tag, name;
      int parent = 0;
      NiPoint3 p;
      if (!(in >> tag)) continue;
      if (tag == "bone" && in >> name >> parent >> p.x >> p.y >> p.z) {
        skeleton.push_back(parent >= 0 ? skeleton[parent] + p : p);
        byName[name] = skeleton.back();
      } else if (tag == "skin") {
        skins.emplace_back();
        while (in >> name) {
          ASSERT_EQ(byName.count(name), 1u) << name;
          skins.back().push_back(byName[name]);
        }
      }
    }
    for (u32 first = 0; first < stream.GetObjectCount(); first += 3) {
      SCOPED_TRACE(first / 3);
      const std::vector<NiPoint3>& bind = first / 3 < skins.size() ? skins[first / 3] : skeleton;
      NiSkinDataPtr data = NiDynamicCast(NiSkinData, stream.GetObjectAt(first));
      NiSkinPartitionPtr partition = NiDynamicCast(NiSkinPartition, stream.GetObjectAt(first + 1));
      NiTriShapePtr shape = NiDynamicCast(NiTriShape, stream.GetObjectAt(first + 2));
      ASSERT_TRUE(data && partition && shape);
      ASSERT_EQ(data->GetBoneCount(), bind.size());
      ASSERT_EQ(partition->GetPartitionCount(), 1u);
      EXPECT_EQ(partition->GetPartitions()[0].m_usBones, bind.size());

      NiTriShapeData* mesh = NiDynamicCast(NiTriShapeData, shape->GetModelData());
      ASSERT_TRUE(mesh);
      const u32 n = mesh->GetVertexCount();
      std::vector<f32> total(n, 0.0f);
      for (u32 b = 0; b < data->GetBoneCount(); ++b)
        for (u16 w = 0; w < data->GetBoneData()[b].m_usWeights; ++w)
          total[data->GetBoneData()[b].m_pkWeights[w].m_usVert] += data->GetBoneData()[b].m_pkWeights[w].m_fWeight;
      for (u32 v = 0; v < n; ++v) EXPECT_NEAR(total[v], 1.0f, 1e-6f) << v;

      NiSkinInstancePtr skin = new (nullptr, __FILE__, __LINE__) NiSkinInstance;
      skin->SetSkinData(data);
      for (u32 b = 0; b < bind.size(); ++b) {
        NiTransform t = NiTransform::IDENTITY;
        t.m_kTranslation = bind[b];
        ASSERT_TRUE(skin->SetBoneTransform(b, t));
      }
      std::vector<NiPoint3> out(n);
      skin->Deform(mesh->GetVertices(), nullptr, n, out.data(), nullptr, nullptr, nullptr, sizeof(NiPoint3));
      for (u32 v = 0; v < n; ++v) {
        EXPECT_NEAR(out[v].x, mesh->GetVertices()[v].x, 1e-5f) << v;
        EXPECT_NEAR(out[v].y, mesh->GetVertices()[v].y, 1e-5f) << v;
        EXPECT_NEAR(out[v].z, mesh->GetVertices()[v].z, 1e-5f) << v;
      }
    }
  }
}

// The HUD's GUI sets: each mesh loads with its skin; the fade overlay and player two's reticle
// blend (their material alpha fades them), the others draw opaque.
TEST_F(NiSampleScene, HudSetsBlendWhereTheirAlphaFadesThem) {
  const struct {
    const char* set;
    bool blend;
  } sets[] = {{"BUTTONBACK", true},     {"P1RETICLE", false},  {"NONRETICLE", false},   {"HEALTH", false},
              {"FUEL", false},          {"COLLECTS", false},   {"SPEECH", false},       {"P2RETICLE", true},
              {"P1HEALTH", false},      {"P2HEALTH", false},   {"P1LIFE", false},       {"P2LIFE", false},
              {"P1SCORE", false},       {"P2SCORE", false},    {"TIMER", false},        {"TIMESTWO", false},
              {"TIMESFOUR", false},     {"TIMESEIGHT", false}, {"TIMESSIXTEEN", false}, {"SKARROWHEALTH", false}};
  for (const auto& c : sets) {
    SCOPED_TRACE(c.set);
    NiStream stream;
    const std::string path = std::string("GAMEDATA/VISUALS/GUI/") + c.set + "/" + c.set + ".NIF";
    ASSERT_TRUE(NiTestLoad(stream, qvtest::sampleDiscFile(path))) << stream.GetLastErrorMessage();
    ASSERT_EQ(stream.GetObjectCount(), 3u);  // skin data, partition, shape
    NiTriShape* shape = NiDynamicCast(NiTriShape, stream.GetObjectAt(2));
    ASSERT_TRUE(shape);
    auto* alpha = static_cast<NiAlphaProperty*>(shape->GetProperty(NiAlphaProperty::TYPE));
    ASSERT_EQ(alpha != nullptr, c.blend);
    if (!c.blend) continue;
    EXPECT_TRUE(alpha->GetAlphaBlending());
    EXPECT_EQ(alpha->GetSrcBlendMode(), NiAlphaProperty::BLEND_SRCALPHA);
    EXPECT_EQ(alpha->GetDestBlendMode(), NiAlphaProperty::BLEND_INVSRCALPHA);
    EXPECT_FALSE(alpha->GetAlphaTesting());
    EXPECT_EQ(alpha->GetAlphaFactor(), 1.0f);
  }
}

// A blending shape's extra block keeps the numbering of the shapes written after it.
TEST_F(NiSampleScene, BlendingShapesKeepTheShapesAfterThemWhole) {
  std::vector<qvtools::NifMesh> shapes;
  std::string error;
  ASSERT_TRUE(qvtools::ParseObjShapes("#! name Veil\n#! blend\nv 0 0 0\nv 1 0 0\nv 0 0 1\nf 1 2 3\n"
                                      "#! shape Body\n#! vertex-colors\nf 1 3 2\n",
                                      shapes, error))
      << error;
  qvtools::NifSkin skin;
  ASSERT_TRUE(qvtools::ParseSkin("bone root 0 0 0\nw 1 root 1\nw 2 root 1\nw 3 root 1\n", shapes, skin, error))
      << error;
  NiStream stream;
  ASSERT_TRUE(NiTestLoad(stream, qvtools::WriteSkinnedMeshNif(shapes, skin))) << stream.GetLastErrorMessage();
  ASSERT_EQ(stream.GetObjectCount(), 6u);
  NiTriShape* veil = NiDynamicCast(NiTriShape, stream.GetObjectAt(2));
  NiTriShape* body = NiDynamicCast(NiTriShape, stream.GetObjectAt(5));
  ASSERT_TRUE(veil && body);
  EXPECT_STREQ(static_cast<const char*>(body->GetName()), "Body:Shape");
  EXPECT_NE(veil->GetProperty(NiAlphaProperty::TYPE), nullptr);
  EXPECT_EQ(body->GetProperty(NiAlphaProperty::TYPE), nullptr);
  EXPECT_NE(body->GetProperty(NiVertexColorProperty::TYPE), nullptr);
  auto* data = NiDynamicCast(NiTriShapeData, body->GetModelData());
  ASSERT_TRUE(data);
  EXPECT_NE(data->GetColors(), nullptr);
}

}  // namespace
