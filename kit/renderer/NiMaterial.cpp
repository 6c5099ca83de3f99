#include "kit/renderer/NiMaterial.h"

#include <cstring>

NiImplementRootRTTI(NiMaterial);

NiTFixedStringMap<NiMaterial*>* NiMaterial::ms_pkMaterials = nullptr;
char NiMaterial::ms_acDefaultWorkingDirectory[1024] = "";
NiTPrimitiveSet<NiMaterialLibrary*> NiMaterialLibrary::ms_kMaterialLibraries;

NiMaterial::NiMaterial(const NiFixedString& name) : m_kName(name) {
  if (ms_pkMaterials) ms_pkMaterials->SetAt(m_kName, this);
}

NiMaterial::~NiMaterial() {
  if (ms_pkMaterials) ms_pkMaterials->RemoveAt(m_kName);
}

NiMaterial* NiMaterial::GetMaterial(const NiFixedString& name) {
  NiMaterial* material = nullptr;
  if (ms_pkMaterials && name.GetLength() > 0) ms_pkMaterials->GetAt(name, material);
  return material;
}

void NiMaterial::_SDMInit(const NiMemObject* owner) {
  ms_pkMaterials = new (owner, nullptr, 0) NiTFixedStringMap<NiMaterial*>(37);
  ms_acDefaultWorkingDirectory[0] = '\0';
}

void NiMaterial::_SDMShutdown() {
  delete ms_pkMaterials;  // the materials themselves stay with their owners
  ms_pkMaterials = nullptr;
}

NiMaterial* NiMaterialLibrary::CreateMaterial(const NiFixedString& name) {
  if (NiMaterial* registered = NiMaterial::GetMaterial(name)) return registered;
  const char* text = name;
  for (u32 i = 0; i < ms_kMaterialLibraries.GetSize(); ++i) {
    NiMaterialLibrary* library = ms_kMaterialLibraries.GetAt(i);
    if (!library) continue;
    for (u32 n = 0; n < library->GetMaterialCount(); ++n) {
      const char* candidate = library->GetMaterialName(n);
      if (candidate == text || (candidate && text && std::strcmp(candidate, text) == 0))
        return library->CreateNamedMaterial(name);
    }
  }
  return nullptr;
}

NiImplementRootRTTI(NiShader);
constinit const NiRTTI NiShader::NiShaderInstanceDescriptor::ms_RTTI("NiShader::NiShaderInstanceDescriptor", nullptr);
NiImplementRTTI(NiSingleShaderMaterial, NiMaterial);

NiShaderFactory* NiShaderFactory::ms_pkShaderFactory = nullptr;

NiSingleShaderMaterial::~NiSingleShaderMaterial() = default;

NiMaterial* NiSingleShaderMaterial::Create(const NiMemObject* owner, const char* name, bool preload) {
  const NiFixedString key(name);
  if (NiMaterial* registered = GetMaterial(key)) return registered;
  NiSingleShaderMaterial* material = new (owner, nullptr, 0) NiSingleShaderMaterial(key);
  if (material && preload) {
    if (NiShaderFactory* factory = NiShaderFactory::GetInstance()) {
      // Asked only so that the factory loads it now; the material does not keep it.
      NiShaderPtr shader = factory->RetrieveShader(name, 0xFFFFFFFFu, false);
    }
  }
  return material;
}

bool NiSingleShaderMaterial::IsShaderCurrent(NiShader* shader, const NiGeometry*, const NiSkinInstance*,
                                             const NiPropertyState*, const NiDynamicEffectState*, unsigned int) {
  return shader && shader->GetName() == m_kShaderName;
}

NiShader* NiSingleShaderMaterial::GetCurrentShader(const NiGeometry*, const NiSkinInstance*, const NiPropertyState*,
                                                   const NiDynamicEffectState*, unsigned int implementation) {
  NiShaderFactory* factory = NiShaderFactory::GetInstance();
  if (m_spCachedShader &&
      (m_spCachedShader->GetImplementation() == implementation ||
       (implementation == 0xFFFFFFFFu && factory && factory->IsDefaultImplementation(m_spCachedShader))))
    return m_spCachedShader;
  if (!factory) return nullptr;
  NiShader* shader = factory->RetrieveShader(m_kShaderName, implementation, true);
  if (!shader) return nullptr;
  if (!shader->IsInitialized() && !shader->Initialize()) return nullptr;
  return shader;
}

void NiSingleShaderMaterial::UnloadShaders() {
  if (!m_bKeepShader) m_spCachedShader = nullptr;
}
