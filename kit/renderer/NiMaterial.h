#pragma once
// Materials name how geometry is shaded. Each material registers itself under its name in the
// kit's material registry for its lifetime; material libraries supply materials the registry
// does not hold. The shader side arrives with the materials and shaders of the renderer.
#include "kit/main/NiFixedString.h"
#include "kit/main/NiRTTI.h"
#include "kit/main/NiRefObject.h"
#include "kit/main/NiTFixedStringMap.h"
#include "kit/main/NiTSet.h"

class NiShader;
class NiGeometry;
class NiSkinInstance;
class NiPropertyState;
class NiDynamicEffectState;

class NiMaterial : public NiRefObject {
 public:
  // Takes a reference on the name and registers the material under it, replacing a material
  // registered under the same name.
  explicit NiMaterial(const NiFixedString& name);
  // Removes the registry entry under its name, whichever material it holds by then.
  ~NiMaterial() override;

  virtual const NiRTTI* GetRTTI() const { return &ms_RTTI; }
  virtual bool IsShaderCurrent(NiShader* shader, const NiGeometry* geometry, const NiSkinInstance* skin,
                               const NiPropertyState* properties, const NiDynamicEffectState* effects,
                               unsigned int materialExtraData) = 0;
  virtual NiShader* GetCurrentShader(const NiGeometry* geometry, const NiSkinInstance* skin,
                                     const NiPropertyState* properties, const NiDynamicEffectState* effects,
                                     unsigned int materialExtraData) = 0;
  virtual void UnloadShaders() = 0;
  virtual void CompactShaders() {}
  virtual void SetWorkingDirectory(const char*) {}

  const NiFixedString& GetName() const { return m_kName; }
  u32 GetMaterialTag() const { return m_uiMaterialTag; }

  // The registered material of that name; null for the null or empty name or none.
  static NiMaterial* GetMaterial(const NiFixedString& name);
  static u32 GetRegisteredCount() { return ms_pkMaterials ? ms_pkMaterials->GetCount() : 0; }
  static void _SDMInit(const NiMemObject* owner);
  static void _SDMShutdown();

  static const NiRTTI ms_RTTI;

 protected:
  NiFixedString m_kName;
  u32 m_uiMaterialTag = 0;

  static NiTFixedStringMap<NiMaterial*>* ms_pkMaterials;
  static char ms_acDefaultWorkingDirectory[1024];
};

class NiMaterialLibrary : public NiMemObject {
 public:
  virtual ~NiMaterialLibrary() = default;
  virtual u32 GetMaterialCount() const = 0;
  // May be null.
  virtual const char* GetMaterialName(u32 index) const = 0;
  virtual NiMaterial* CreateNamedMaterial(const NiFixedString& name) = 0;

  // The registered material of that name, else the first library's that names it, else null.
  static NiMaterial* CreateMaterial(const NiFixedString& name);
  static void _SDMInit(const NiMemObject*) {}
  // Empties the library set and releases its storage; the libraries are not deleted.
  static void _SDMShutdown() { ms_kMaterialLibraries.RemoveAll(); }

  static NiTPrimitiveSet<NiMaterialLibrary*> ms_kMaterialLibraries;
};
