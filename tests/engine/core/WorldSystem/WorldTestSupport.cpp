#include "tests/engine/core/WorldSystem/WorldTestSupport.h"

#include <cstdio>

#include "engine/core/ScribeSystem/kScribeImp.h"
#include "tests/engine/core/WorldSystem/PlainWorldObjects.h"

namespace worldtest {

int tElement::s_deleted = 0;
int tInstance::s_deleted = 0;

std::vector<std::string>& log() {
  static std::vector<std::string> s_log;
  return s_log;
}

std::string takeLog() {
  std::string text;
  for (const std::string& line : log()) text += (text.empty() ? "" : ", ") + line;
  log().clear();
  return text;
}

std::string nameOf(const kInstance& instance) {
  if (const tInstance* i = dynamic_cast<const tInstance*>(&instance)) return i->m_name;
  if (const tRenderable* r = dynamic_cast<const tRenderable*>(&instance)) return r->m_name;
  return "?";
}

// Test objects carry their names through archives.
static void transcribeName(kScribe& scribe, std::string& name) {
  kString text(name.c_str());
  scribe.transcribe("Name", text);
  if (scribe.loading()) name = text.str();
}

static std::string hex(u32 value) {
  char text[16];
  std::snprintf(text, sizeof(text), "0x%X", value);
  return text;
}

tSystem& tSystem::get() {
  static tSystem s_system;
  return s_system;
}

kWorldComponent* tSystem::createWorldComponent(kWorld& world) {
  return new (kMemorySystem::getDefaultHeap()) tComponent(world);
}

void tComponent::scribecall_transcribe(kScribe& scribe) {
  kWorldComponent::scribecall_transcribe(scribe);
  scribe.transcribeRevision("tComponent", 1, 1);
}

void tComponent::onInstanceActivation(kInstance& instance) {
  kWorldComponent::onInstanceActivation(instance);
  log().push_back("component activation " + nameOf(instance));
}

void tComponent::onInstanceDeactivation(kInstance& instance) {
  kWorldComponent::onInstanceDeactivation(instance);
  log().push_back("component deactivation " + nameOf(instance));
}

void tComponent::onInstancePropertyModified(kInstance& instance, ktPrimitiveMask<u32> bits) {
  log().push_back("component properties " + nameOf(instance) + " " + hex(bits));
}

void tComponent::onElementRemove(kElement& element) {
  const tElement* e = dynamic_cast<const tElement*>(&element);
  log().push_back("component remove " + (e != nullptr ? e->m_name : std::string("?")));
}

tElement::~tElement() { ++s_deleted; }

void tElement::scribecall_transcribe(kScribe& scribe) {
  kElement::scribecall_transcribe(scribe);
  scribe.transcribeRevision("tElement", 1, 1);
}

kInstance* tElement::createInstance(const kTransform& transform) {
  return new (kMemorySystem::getDefaultHeap()) tInstance(*this, "made", transform);
}

u8 tElement::onAssetLoad() {
  ++m_assetLoads;
  log().push_back("asset load " + m_name);
  return m_assetResult;
}

void tElement::onAssetUnload() {
  ++m_assetUnloads;
  log().push_back("asset unload " + m_name);
}

tInstance::~tInstance() { ++s_deleted; }

void tInstance::scribecall_transcribe(kScribe& scribe) {
  kInstance::scribecall_transcribe(scribe);
  scribe.transcribeRevision("tInstance", 1, 1);
  transcribeName(scribe, m_name);
}

void tInstance::tick(float) {
  ++m_ticks;
  log().push_back("tick " + m_name);
}

void tInstance::onActivate() { log().push_back("activate " + m_name); }
void tInstance::onDeactivate() { log().push_back("deactivate " + m_name); }

void tInstance::onTransformModified() {
  log().push_back("transform " + m_name);
  if (m_onTransform != nullptr) m_onTransform(*this);
}

void tInstance::onPropertyModified(ktPrimitiveMask<u32> bits) { log().push_back("properties " + m_name + " " + hex(bits)); }

void tRenderable::scribecall_transcribe(kScribe& scribe) {
  kInstance::scribecall_transcribe(scribe);
  scribe.transcribeRevision("tRenderable", 1, 1);
  transcribeName(scribe, m_name);
}

void tRenderable::render(const kFrustum&, bool whollyInside) {
  log().push_back("render " + m_name + (whollyInside ? " inside" : " crossing"));
}

void tRecordingView::onTransaction(const kTransaction& transaction) {
  log().push_back("view " + m_name + " " + nameOf(transaction.getInstance()) + " " + hex(transaction.getChanged()) +
                  (transaction.getPropertyDifference() != 0u ? "/" + hex(transaction.getPropertyDifference()) : ""));
  if (m_onTransaction != nullptr) m_onTransaction(transaction);
}

void registerClasses() {
  registerPlainWorldClasses();
  kWorldComponent::getFactory().reg(kToken("tComponent"), &tComponent::instantiate);
  kElement::getFactory().reg(kToken("tElement"), &tElement::instantiate);
  kInstance::getFactory().reg(kToken("tInstance"), &tInstance::instantiate);
  kInstance::getFactory().reg(kToken("tRenderable"), &tRenderable::instantiate);
}

kFrustum lookingAlongY() {
  kFrustum frustum;
  frustum.initialise(1.0f, 100.0f, 1.5707964f, 1.0f, false);
  frustum.lookAt(kVectorF3(0, 0, 0), kUnitVectorF3(kVectorF3(0, 1, 0)), kUnitVectorF3(kVectorF3(0, 0, 1)));
  return frustum;
}

tWorld::tWorld() : view("A") {
  world = new (kMemorySystem::getDefaultHeap()) kWorld;
  world->registerWorldableSystem(tSystem::get());
  component = static_cast<tComponent*>(world->getComponentOf(tSystem::get()));
  element = new (kMemorySystem::getDefaultHeap()) tElement(*component);
  world->addView(view);
  log().clear();
}

tWorld::~tWorld() {
  world->del();
  log().clear();
}

kTransform at(float x, float y, float z, float scale) { return kTransform(kVectorF3(x, y, z), kQuatF4(0, 0, 0, 1), scale); }

}  // namespace worldtest
