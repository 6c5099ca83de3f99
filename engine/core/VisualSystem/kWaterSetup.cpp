#include "engine/core/VisualSystem/kWaterSetup.h"

#include "engine/core/ScribeSystem/kScribeImp.h"
#include "engine/core/ScribeSystem/kScribeMathForms.h"

const kTypeInfo kWaterSetup::s_typeinfo = {"kWaterSetup", nullptr};

K_IMPLEMENT_REGISTER_FACTORY(kWaterSetup)

void kWaterSetup::scribecall_transcribe(kScribe& scribe) {
  scribe.registerForPostLoad(*this);
  const s32 revision = scribe.transcribeRevision("kWaterSetup", 4, 1);
  if (revision >= 1 && revision <= 4) transcribe(scribe, revision);
}

void kWaterSetup::transcribe(kScribe& scribe, s32 revision) {
  scribe.transcribe("ModelFileName", m_modelPath);
  scribe.transcribe("ReflectionNormalFileName", m_texturePaths[eReflectionNormalMap]);
  scribe.transcribe("RefractionNormalFileName", m_texturePaths[eRefractionNormalMap]);
  scribe.transcribe("WaterTextureFileName", m_texturePaths[eWaterTexture]);
  scribe.transcribe("FresnelTextureFileName", m_texturePaths[eFresnelTexture]);
  scribe.transcribe("MaxRing", m_maxRing);
  scribe.transcribe("Radius", m_radius);
  if (revision >= 4) {
    scribe.transcribe("HaveBounds", m_hasBounds);
    scribe.transcribe("Bounds", m_bounds);
  } else if (scribe.loading()) {
    m_hasBounds = false;
    m_bounds = kAABB();
  }
  scribe.transcribe("ReflectionPlane", m_reflectionPlane);
  scribe.transcribe("ReflectionTextureCoordSpeed", m_reflectionSpeed);
  scribe.transcribe("RefractionTextureCoordSpeed", m_refractionSpeed);
  scribe.transcribe("WaterTextureCoordSpeed", m_waterSpeed);
  if (revision <= 2 && scribe.loading()) {
    // Texture-coordinate scales of old records: read and dropped.
    float obsolete = 0.0f;
    scribe.transcribe("ReflectionTextureCoordScale", obsolete);
    scribe.transcribe("RefractionTextureCoordScale", obsolete);
    scribe.transcribe("WaterTextureCoordScale", obsolete);
  }
  scribe.transcribe("ReflectionNormalTextureScale", m_reflectionNormalScale);
  scribe.transcribe("RefractionNormalTextureScale", m_refractionNormalScale);
  scribe.transcribe("Reflectivity", m_reflectivity);
  scribe.transcribe("Refractivity", m_refractivity);
}
