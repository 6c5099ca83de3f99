#pragma once
// Render attributes carried by scene objects, one class per kind. The property pass gathers,
// for every geometry, one property of each kind into a property state, starting from each
// kind's default instance. Files before 10.0.1.2 store a legacy flag word in the property
// block, which the stream holds for the kind's reader to convert.
#include "kit/main/NiColor.h"
#include "kit/main/NiObjectNET.h"

class NiProperty : public NiObjectNET {
  NiDeclareRTTI;

 public:
  enum { PROPERTY_KIND_COUNT = 12 };
  enum TestFunction : u16 {
    TEST_ALWAYS = 0,
    TEST_LESS = 1,
    TEST_EQUAL = 2,
    TEST_LESSEQUAL = 3,
    TEST_GREATER = 4,
    TEST_NOTEQUAL = 5,
    TEST_GREATEREQUAL = 6,
    TEST_NEVER = 7,
  };

  virtual int Type() const = 0;
  // Runs the property's controllers.
  virtual void Update(float time);

  void LoadBinary(NiStream& stream) override;

 protected:
  void CopyMembers(NiProperty* clone, NiCloningProcess& process) { NiObjectNET::CopyMembers(clone, process); }
  // Reads the 16-bit flags of the current layout, or (older files) takes the legacy word.
  static u16 LoadFlags(NiStream& stream, u16 legacyMask);
};
NiSmartPointer(NiProperty);

// Declares the stream, clone and default operations every kind has.
#define NiDeclarePropertyKind(classname, kind)               \
  NiDeclareRTTI;                                             \
                                                             \
 public:                                                     \
  enum { TYPE = kind };                                      \
  static NiObject* CreateObject(const NiMemObject* owner);   \
  NiObject* CreateClone(NiCloningProcess& process) override; \
  void LoadBinary(NiStream& stream) override;                \
  void SaveBinary(NiStream& stream) override;                \
  bool IsEqual(NiObject* other) override;                    \
  int Type() const override { return kind; }                 \
  static classname* GetDefault() { return ms_spDefault; }    \
  static void _SDMInit(const NiMemObject* owner);            \
  static void _SDMShutdown() { ms_spDefault = nullptr; }     \
                                                             \
 private:                                                    \
  static NiPointer<classname> ms_spDefault;                  \
                                                             \
 public:

class NiAlphaProperty : public NiProperty {
  NiDeclarePropertyKind(NiAlphaProperty, 0)

  enum AlphaFunction : u16 {
    BLEND_ONE = 0,
    BLEND_ZERO = 1,
    BLEND_SRCCOLOR = 2,
    BLEND_INVSRCCOLOR = 3,
    BLEND_DESTCOLOR = 4,
    BLEND_INVDESTCOLOR = 5,
    BLEND_SRCALPHA = 6,
    BLEND_INVSRCALPHA = 7,
    BLEND_DESTALPHA = 8,
    BLEND_INVDESTALPHA = 9,
    BLEND_MODE_10 = 10,
  };

  u16 GetFlags() const { return m_usFlags; }
  void SetFlags(u16 flags) { m_usFlags = flags; }
  // While the alpha factor is not 1, blending reads as on with source-alpha blending.
  bool GetAlphaBlending() const { return m_fAlphaFactor != 1.0f || (m_usFlags & 1) != 0; }
  u16 GetSrcBlendMode() const { return m_fAlphaFactor != 1.0f ? BLEND_SRCALPHA : (m_usFlags >> 1) & 0xF; }
  u16 GetDestBlendMode() const { return m_fAlphaFactor != 1.0f ? BLEND_INVSRCALPHA : (m_usFlags >> 5) & 0xF; }
  bool GetNoSorter() const { return m_fAlphaFactor == 1.0f && (m_usFlags & 0x2000) != 0; }
  bool GetAlphaTesting() const { return (m_usFlags & 0x0200) != 0; }
  u16 GetTestMode() const { return (m_usFlags >> 10) & 7; }
  void SetAlphaBlending(bool on) { SetField(0, 1, on); }
  void SetSrcBlendMode(u16 f) { SetField(1, 0xF, f); }
  void SetDestBlendMode(u16 f) { SetField(5, 0xF, f); }
  void SetAlphaTesting(bool on) { SetField(9, 1, on); }
  void SetTestMode(u16 f) { SetField(10, 7, f); }
  void SetNoSorter(bool on) { SetField(13, 1, on); }
  u8 GetTestRef() const { return m_ucTestRef; }
  void SetTestRef(u8 ref) { m_ucTestRef = ref; }
  f32 GetAlphaFactor() const { return m_fAlphaFactor; }
  void SetAlphaFactor(f32 factor) { m_fAlphaFactor = factor; }

 private:
  void SetField(u16 shift, u16 mask, u16 value) {
    m_usFlags = static_cast<u16>((m_usFlags & ~(mask << shift)) | ((value & mask) << shift));
  }
  u16 m_usFlags = 0x00EC;
  f32 m_fAlphaFactor = 1.0f;
  u8 m_ucTestRef = 0;
};

// A kind whose setting is bit 0 of its flags.
#define NiDeclareOneBitProperty(classname, kind, defaultFlags)                                 \
  class classname : public NiProperty {                                                        \
    NiDeclarePropertyKind(classname, kind)                                                     \
    u16 GetFlags() const { return m_usFlags; }                                                 \
    void SetFlags(u16 flags) { m_usFlags = flags; }                                            \
    bool GetSetting() const { return (m_usFlags & 1) != 0; }                                   \
    void SetSetting(bool on) { m_usFlags = static_cast<u16>((m_usFlags & ~1u) | (on ? 1 : 0)); } \
                                                                                               \
   private:                                                                                    \
    u16 m_usFlags = defaultFlags;                                                              \
  }

NiDeclareOneBitProperty(NiDitherProperty, 1, 0);
NiDeclareOneBitProperty(NiShadeProperty, 5, 1);
NiDeclareOneBitProperty(NiSpecularProperty, 6, 0);
NiDeclareOneBitProperty(NiWireframeProperty, 10, 0);

class NiFogProperty : public NiProperty {
  NiDeclarePropertyKind(NiFogProperty, 2)

  u16 GetFlags() const { return m_usFlags; }
  void SetFlags(u16 flags) { m_usFlags = flags; }
  bool GetFog() const { return (m_usFlags & 1) != 0; }
  u16 GetFogFunction() const { return (m_usFlags >> 1) & 3; }
  bool GetUseOwnRange() const { return (m_usFlags & 8) != 0; }
  const NiColor& GetFogColor() const { return m_kFogColor; }
  void SetFogColor(const NiColor& color) { m_kFogColor = color; }
  f32 GetDepth() const { return m_fDepth; }
  void SetDepth(f32 depth) { m_fDepth = depth; }
  f32 GetFogNear() const { return m_fFogNear; }
  f32 GetFogFar() const { return m_fFogFar; }
  void SetFogRange(f32 nearValue, f32 farValue) {
    m_fFogNear = nearValue;
    m_fFogFar = farValue;
  }

 private:
  u16 m_usFlags = 0;
  NiColor m_kFogColor = NiColor::BLACK;
  f32 m_fDepth = 1.0f;
  f32 m_fFogNear = 0.0f;
  f32 m_fFogFar = 0.0f;
};

class NiMaterialProperty : public NiProperty {
  NiDeclarePropertyKind(NiMaterialProperty, 3)

  NiMaterialProperty();
  // Asks the active renderer to forget the material.
  ~NiMaterialProperty() override;

  s32 GetIndex() const { return m_iIndex; }
  u32 GetRevisionID() const { return m_uiRevision; }
  const NiColor& GetAmbientColor() const { return m_kAmb; }
  const NiColor& GetDiffuseColor() const { return m_kDiff; }
  const NiColor& GetSpecularColor() const { return m_kSpec; }
  const NiColor& GetEmittance() const { return m_kEmit; }
  f32 GetShineness() const { return m_fShine; }
  f32 GetAlpha() const { return m_fAlpha; }
  // Each setter counts a revision, so renderer caches notice the change.
  void SetAmbientColor(const NiColor& c) { m_kAmb = c, ++m_uiRevision; }
  void SetDiffuseColor(const NiColor& c) { m_kDiff = c, ++m_uiRevision; }
  void SetSpecularColor(const NiColor& c) { m_kSpec = c, ++m_uiRevision; }
  void SetEmittance(const NiColor& c) { m_kEmit = c, ++m_uiRevision; }
  void SetShineness(f32 s) { m_fShine = s, ++m_uiRevision; }
  void SetAlpha(f32 a) { m_fAlpha = a, ++m_uiRevision; }

  static s32 ms_iNextIndex;

 private:
  s32 m_iIndex;
  NiColor m_kAmb = NiColor(0.5f, 0.5f, 0.5f);
  NiColor m_kDiff = NiColor(0.5f, 0.5f, 0.5f);
  NiColor m_kSpec = NiColor::BLACK;
  NiColor m_kEmit = NiColor::BLACK;
  f32 m_fShine = 4.0f;
  f32 m_fAlpha = 1.0f;
  u32 m_uiRevision = 1;
};

class NiStencilProperty : public NiProperty {
  NiDeclarePropertyKind(NiStencilProperty, 7)

  u16 GetFlags() const { return m_usFlags; }
  void SetFlags(u16 flags) { m_usFlags = flags; }
  bool GetStencilOn() const { return (m_usFlags & 1) != 0; }
  u16 GetStencilFailAction() const { return (m_usFlags >> 1) & 7; }
  u16 GetStencilPassZFailAction() const { return (m_usFlags >> 4) & 7; }
  u16 GetStencilPassAction() const { return (m_usFlags >> 7) & 7; }
  u16 GetDrawMode() const { return (m_usFlags >> 10) & 3; }
  u16 GetStencilFunction() const { return (m_usFlags >> 12) & 0xF; }
  u32 GetStencilReference() const { return m_uiRef; }
  u32 GetStencilMask() const { return m_uiMask; }
  void SetStencilReference(u32 ref) { m_uiRef = ref; }
  void SetStencilMask(u32 mask) { m_uiMask = mask; }

 private:
  u16 m_usFlags = 0x4180;
  u32 m_uiRef = 0;
  u32 m_uiMask = 0xFFFFFFFFu;
};

class NiVertexColorProperty : public NiProperty {
  NiDeclarePropertyKind(NiVertexColorProperty, 9)

  enum SourceVertexMode : u16 { SOURCE_IGNORE = 0, SOURCE_EMISSIVE = 1, SOURCE_AMB_DIFF = 2 };
  enum LightingMode : u16 { LIGHTING_E = 0, LIGHTING_E_A_D = 1 };
  u16 GetFlags() const { return m_usFlags; }
  void SetFlags(u16 flags) { m_usFlags = flags; }
  u16 GetSourceMode() const { return (m_usFlags >> 4) & 3; }
  u16 GetLightingMode() const { return (m_usFlags >> 3) & 1; }

 private:
  u16 m_usFlags = 0x0008;
};

class NiZBufferProperty : public NiProperty {
  NiDeclarePropertyKind(NiZBufferProperty, 11)

  u16 GetFlags() const { return m_usFlags; }
  void SetFlags(u16 flags) { m_usFlags = flags; }
  bool GetZBufferTest() const { return (m_usFlags & 1) != 0; }
  bool GetZBufferWrite() const { return (m_usFlags & 2) != 0; }
  u16 GetTestFunction() const { return (m_usFlags >> 2) & 0xF; }

 private:
  u16 m_usFlags = 0x000F;
};

NiSmartPointer(NiAlphaProperty);
NiSmartPointer(NiDitherProperty);
NiSmartPointer(NiFogProperty);
NiSmartPointer(NiMaterialProperty);
NiSmartPointer(NiShadeProperty);
NiSmartPointer(NiSpecularProperty);
NiSmartPointer(NiStencilProperty);
NiSmartPointer(NiVertexColorProperty);
NiSmartPointer(NiWireframeProperty);
NiSmartPointer(NiZBufferProperty);
class NiTexturingProperty;

// The property of each kind that a geometry is drawn with; not streamed or cloned.
class NiPropertyState : public NiRefObject {
 public:
  // Every slot takes its kind's default (null before the kit's start-up).
  NiPropertyState();
  NiPropertyState(const NiPropertyState& other);
  NiPropertyState& operator=(const NiPropertyState&) = delete;
  ~NiPropertyState() override = default;

  // Ignores null; otherwise the property takes the slot of its kind.
  void SetProperty(NiProperty* property);
  NiProperty* GetProperty(int type) const {
    return type >= 0 && type < NiProperty::PROPERTY_KIND_COUNT ? m_aspProps[type] : nullptr;
  }
  NiAlphaProperty* GetAlpha() const { return static_cast<NiAlphaProperty*>(GetProperty(0)); }
  NiDitherProperty* GetDither() const { return static_cast<NiDitherProperty*>(GetProperty(1)); }
  NiFogProperty* GetFog() const { return static_cast<NiFogProperty*>(GetProperty(2)); }
  NiMaterialProperty* GetMaterial() const { return static_cast<NiMaterialProperty*>(GetProperty(3)); }
  NiProperty* GetRendererSpecific() const { return GetProperty(4); }
  NiShadeProperty* GetShade() const { return static_cast<NiShadeProperty*>(GetProperty(5)); }
  NiSpecularProperty* GetSpecular() const { return static_cast<NiSpecularProperty*>(GetProperty(6)); }
  NiStencilProperty* GetStencil() const { return static_cast<NiStencilProperty*>(GetProperty(7)); }
  NiTexturingProperty* GetTexturing() const;
  NiVertexColorProperty* GetVertexColor() const { return static_cast<NiVertexColorProperty*>(GetProperty(9)); }
  NiWireframeProperty* GetWireframe() const { return static_cast<NiWireframeProperty*>(GetProperty(10)); }
  NiZBufferProperty* GetZBuffer() const { return static_cast<NiZBufferProperty*>(GetProperty(11)); }

 private:
  NiPropertyPtr m_aspProps[NiProperty::PROPERTY_KIND_COUNT];
};
NiSmartPointer(NiPropertyState);
