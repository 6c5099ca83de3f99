#pragma once
// Materials name how geometry is shaded. Each material registers itself under its name in the
// kit's material registry for its lifetime; material libraries supply materials the registry
// does not hold. The shader side arrives with the materials and shaders of the renderer.
#include "kit/main/NiFixedString.h"
#include "kit/main/NiRTTI.h"
#include "kit/main/NiRefObject.h"
#include "kit/main/NiSmartPointer.h"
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

// The kit's shader object. No shader class exists on the console; materials hold shader
// references only so that a renderer with shaders could cache them.
class NiShader : public NiRefObject {
 public:
  NiShader() = default;
  virtual const NiRTTI* GetRTTI() const { return &ms_RTTI; }
  virtual bool IsInitialized() { return true; }
  virtual bool Initialize() { return true; }

  const NiFixedString& GetName() const { return m_kName; }
  u32 GetImplementation() const { return m_uiImplementation; }

  static const NiRTTI ms_RTTI;

  class NiShaderInstanceDescriptor {
   public:
    static const NiRTTI ms_RTTI;
  };

 protected:
  NiFixedString m_kName;
  u32 m_uiImplementation = 0;
};
NiSmartPointer(NiShader);
NiSmartPointer(NiMaterial);

// Supplies shaders by name. Nothing installs one in this system.
class NiShaderFactory : public NiMemObject {
 public:
  virtual ~NiShaderFactory() = default;
  virtual NiShader* RetrieveShader(const char* name, u32 implementation, bool reportNotFound) = 0;
  virtual bool IsDefaultImplementation(NiShader* shader) = 0;
  static NiShaderFactory* GetInstance() { return ms_pkShaderFactory; }
  static NiShaderFactory* ms_pkShaderFactory;
};

// The one concrete material: it stands for the shader of its own name.
class NiSingleShaderMaterial : public NiMaterial {
 public:
  ~NiSingleShaderMaterial() override;

  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  bool IsShaderCurrent(NiShader* shader, const NiGeometry*, const NiSkinInstance*, const NiPropertyState*,
                       const NiDynamicEffectState*, unsigned int) override;
  NiShader* GetCurrentShader(const NiGeometry*, const NiSkinInstance*, const NiPropertyState*,
                             const NiDynamicEffectState*, unsigned int implementation) override;
  void UnloadShaders() override;

  // The material registered under the name (of whatever class), else a new one.
  static NiMaterial* Create(const NiMemObject* owner, const char* name, bool preload);

  const NiFixedString& GetShaderName() const { return m_kShaderName; }
  void SetKeepShader(bool keep) { m_bKeepShader = keep; }

  static const NiRTTI ms_RTTI;

 protected:
  explicit NiSingleShaderMaterial(const NiFixedString& name) : NiMaterial(name), m_kShaderName(name) {}

  NiFixedString m_kShaderName;
  NiShaderPtr m_spCachedShader;
  bool m_bKeepShader = false;
};

// One material applied to a geometry, with the extra data it was applied with.
class NiMaterialInstance {
 public:
  static constexpr u32 NO_EXTRA_DATA = 0xFFFFFFFFu;

  NiMaterialInstance() = default;
  NiMaterialInstance(NiMaterial* material, u32 extraData)
      : m_spMaterial(material),
        m_uiMaterialExtraData(extraData),
        m_uiMaterialTag(material ? material->GetMaterialTag() : 0) {}

  NiMaterial* GetMaterial() const { return m_spMaterial; }
  u32 GetMaterialExtraData() const { return m_uiMaterialExtraData; }
  bool GetNeedsUpdate() const { return m_uiNeedsUpdate != 0; }
  void SetNeedsUpdate(bool update) { m_uiNeedsUpdate = update ? 1 : 0; }
  NiShader* GetCachedShader() const { return m_spCachedShader; }
  void ClearCachedShader() { m_spCachedShader = nullptr; }
  void Reinitialize() { *this = NiMaterialInstance(); }

  NiShaderPtr m_spCachedShader;
  NiMaterialPtr m_spMaterial;
  u32 m_uiMaterialExtraData = NO_EXTRA_DATA;
  u32 m_uiMaterialTag = 0;
  u32 m_uiNeedsUpdate = 1;
};
