#pragma once
// A light of a world: the element owns one description and is saved in world archives;
// each placed instance holds one renderer light while the light registry has it, and
// hands that light to the renderables it reaches.
#include "engine/core/DisplaySystem/kRendererHandles.h"
#include "engine/core/LightSystem/kLightDesc.h"
#include "engine/core/WorldSystem/ktPooledWorldObject.h"

class kLightInstance;
class kRenderableInstance;

class kLightElement : public ktPooledElement<kLightInstance> {
  K_DECLARE_FACTORY(kLightElement, kElement)
 public:
  static const kTypeInfo s_typeinfo;
  // Given to every new light instance.
  static constexpr u32 INSTANCE_PROPERTIES = 0x200;

  // Made by an archive: no component until the record is read.
  kLightElement() = default;
  explicit kLightElement(kWorldComponent& component) : ktPooledElement(component) {}
  ~kLightElement() override = default;

  const kTypeInfo& typeinfo() const override { return s_typeinfo; }
  const char* getScribeName() const override { return "kLightElement"; }
  void scribecall_transcribe(kScribe& scribe) override;
  // Null when the instance pool cannot allocate.
  kInstance* createInstance(const kTransform& transform) override;

  // Copies the description, the flag and the mode; a light has no assets to wait for, so
  // the element is loaded at once.
  void loadElement(const kLightDesc& desc, bool castsShadows, keLightUpdateMode mode);

  const kLightDesc& getDesc() const { return m_desc; }
  bool getCastsShadows() const { return m_castsShadows; }
  keLightUpdateMode getUpdateMode() const { return m_updateMode; }

 private:
  kLightDesc m_desc;
  bool m_castsShadows = false;
  keLightUpdateMode m_updateMode = 0;
};

K_DECLARE_REGISTER_FACTORY(kLightElement);

class kLightInstance : public ktPooledInstance<kLightInstance> {
 public:
  static const kTypeInfo s_typeinfo;
  // Added to instances read from the first archive revision.
  static constexpr u32 FIRST_REVISION_PROPERTY = 0x200000;

  kLightInstance() = default;
  kLightInstance(kElement& element, const kTransform& transform, float radius, ktPrimitiveMask<u32> properties)
      : ktPooledInstance(element, transform, radius, properties) {}
  ~kLightInstance() override = default;

  const kTypeInfo& typeinfo() const override { return s_typeinfo; }
  const char* getScribeName() const override { return "kLightInstance"; }
  void scribecall_transcribe(kScribe& scribe) override;
  const kTypeInfo& getElementType() const override { return kLightElement::s_typeinfo; }
  void onTransformModified() override;

  // Null when the instance has no element or one of another kind: such a light lights nothing.
  const kLightElement* getLightElement() const;
  // Without a light element: a default description and no shadows.
  const kLightDesc& getLightDesc() const;
  bool castsShadows() const;
  // The light's axis: the rotation applied to +X.
  kVectorF3 getDirection() const;
  const kLight& getLight() const { return m_light; }

  // The light registry's hooks: the renderer light exists between addition and removal.
  void onAddition();
  void onRemoval();
  void onInstanceAddition(kRenderableInstance& renderable);
  void onInstanceRemoval(kRenderableInstance& renderable);

 private:
  kLight m_light;
};

K_DECLARE_REGISTER_FACTORY(kLightInstance);
