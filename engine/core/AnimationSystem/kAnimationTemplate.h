#pragma once
// An animation template: a reference to an actor-template XML file, parsed into a data
// record when it loads, or the record itself for a template built inline.
#include "engine/core/AnimationSystem/kAnimationTemplateData.h"

class kAssetXml;
class kXmlDocument;
class kXmlElement;

class kAnimationTemplate : public kObject, public kABCScribable {
  K_DECLARE_ROOT_FACTORY(kAnimationTemplate)

 public:
  static const kTypeInfo s_typeinfo;
  typedef kAnimationTemplateData::tMapMask tMapMask;
  typedef kAnimationTemplateData::tGeometryMask tGeometryMask;
  // Longest map name or geometry number text collected; longer ones match nothing.
  static constexpr u32 MAX_NAME = 16;
  static constexpr u32 MAX_GEOMETRY = 127;

  kAnimationTemplate() : m_pPendingXml(nullptr), m_pData(nullptr), m_errors(false) {}
  explicit kAnimationTemplate(const kTokenPath& path) : kAnimationTemplate() { m_path = path; }
  kAnimationTemplate(const kAnimationTemplate& other);
  kAnimationTemplate& operator=(const kAnimationTemplate& other);
  ~kAnimationTemplate() override;

  virtual const kTypeInfo& typeinfo() const { return s_typeinfo; }
  virtual void del() { delete this; }
  virtual const char* getScribeName() const { return "kAnimationTemplate"; }
  // Revision 2: the template path, and the inline record when there is no path.
  virtual void scribecall_transcribe(kScribe& scribe);
  void scribecall_onPostLoad(kScribe&) override {}
  void transcribe(kScribe& scribe, s32 revision);

  bool operator==(const kAnimationTemplate& other) const;

  void load(bool synchronous);
  bool isLoaded();
  void unload();
  kAnimationTemplateData& createData();
  void setModelFilename(const kTokenPath& path);
  void setMeshFilename(const kTokenPath& path);
  void addAnimation(const kToken& name, const kTokenPath& file);

  bool loadModel(kXmlDocument& document);
  void loadAnimations(kXmlDocument& document);
  void loadTextures(kXmlDocument& document);
  void loadSwapRestoreElement(kXmlElement& element, bool restore, const kToken& name);

  // OR the list's bits into the mask; false for an invalid list (a null text is valid).
  static bool parseMap(const char* text, tMapMask& map);
  static bool parseGeometry(const char* text, tGeometryMask& geometry);

  const kTokenPath& getPath() const { return m_path; }
  kAnimationTemplateData* getData() const { return m_pData; }
  bool hasErrors() const { return m_errors; }

 private:
  void destroyData();
  void returnXml();

  kTokenPath m_path;
  kAssetXml* m_pPendingXml;
  kAnimationTemplateData* m_pData;
  bool m_errors;
};

K_DECLARE_REGISTER_FACTORY(kAnimationTemplate);
