#pragma once
// The named input actions of one controller port. A controller-mapping document holds
// mapping blocks (Controller elements under Base and Mappings), each with a priority, the
// devices it needs and entries binding action names to input expressions. The blocks whose
// devices the platform supports are kept; the block in use is the lowest-priority one whose
// devices are all connected to the port, chosen again whenever they change.
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/InputSystem/kInputController.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktAutoPtr.h"
#include "engine/core/StandardLibrary/ktHashMap.h"
#include "game/ControllerSystem/aInputAction.h"
#include "platform/types.h"

class kXmlDocument;
class kXmlElement;

class aControllerMapping : public kObject {
 public:
  enum keCompare : s32 {
    eCompareNone = 0,
    eCompareLess = 1,
    eCompareLessEqual = 2,
    eCompareEqual = 3,
    eCompareGreater = 4,
    eCompareGreaterEqual = 5,
  };

  // One mapping block. It owns its actions, kept in file order.
  struct kControllerMap : public kObject {
    typedef ktHashMap<kToken, aResettableInputAction*, 1, 31> tActions;

    kControllerMap(s32 blockPriority, u32 blockDevices) : priority(blockPriority), devices(blockDevices) {}
    ~kControllerMap();
    kControllerMap(const kControllerMap&) = delete;
    kControllerMap& operator=(const kControllerMap&) = delete;

    // The named action, or null.
    aResettableInputAction* findAction(const kToken& name) const;

    s32 priority;  // lower is preferred
    u32 devices;
    tActions actions;
  };

  explicit aControllerMapping(s32 port);
  virtual ~aControllerMapping();
  aControllerMapping(const aControllerMapping&) = delete;
  aControllerMapping& operator=(const aControllerMapping&) = delete;

  // Appends the document's blocks whose devices the platform supports. Always true.
  bool loadControllerMappings(kXmlDocument& document);
  // Fills a block with the entries of its element. Always true.
  bool initialiseControllerMapping(kXmlElement* element, ktAutoPtr<kControllerMap>& block);
  // The device bits named by an element's devices attribute.
  u32 getInputDevicesFlags(kXmlElement* element);
  // Chooses the block for the devices connected now; the block given up returns to its
  // initial state.
  void selectControllerMapping();
  // True while a block is in use; otherwise false, with the devices the preferred block
  // lacked at the last selection (0 when the port had no controller).
  bool hasValidControllerMapping(u32& missingDevices) const;
  // Ticks the actions of the block in use with the port's controller.
  void tick(float timeStep);

  // The answers of the named action of the block in use; false or 0.0 when there is none.
  bool isInputTriggered(const kToken& action) const;
  bool isInputActive(const kToken& action) const;
  bool isInputReleased(const kToken& action) const;
  float getInputValue(const kToken& action) const;

  // Silences every action of the block in use whose input is held.
  void reset();

  // While a file is named, the reader of the blocks says in one line, naming the file and the
  // line, each thing it does not know and so leaves out: a device name, an input name, an input
  // of a device its block does not list, an input that does not parse, an entry with no action
  // name or no input, a block left with no action. Naming a file (or null) restarts the count of
  // lines said.
  void setReportFile(const char* file);
  s32 getReportCount() const { return m_reportCount; }

  // Parses an input expression into a tree for a block of the given devices. On failure the
  // output is the caller's to discard.
  bool createInputAction(ktAutoPtr<aInputAction>& action, const kString& expression, u32 devices,
                         const kString& blockName);
  // Builds the chain of one input name into action (deleting what it held). True for
  // "NoInput"; otherwise true when a chain was built and the name's device is among devices.
  bool createInputAction(ktAutoPtr<aInputAction>& action, u32 devices, const kString& blockName, const kToken& name,
                         float scale, float bias, keCompare compare, float threshold);
  // A leaf with its scale-and-bias node and comparison; null when memory ran out.
  aInputAction* createKey(kKeyCode key, float scale, float bias, keCompare compare, float threshold);
  aInputAction* createDigitalButton(keDigitalButton button, float scale, float bias, keCompare compare, float threshold);
  aInputAction* createAnalogTrigger(keAnalogButton button, float scale, float bias, keCompare compare, float threshold);
  aInputAction* createAnalogAxis(keAnalogAxis axis, float scale, float bias, keCompare compare, float threshold);
  aInputAction* createOrientationAxis(keAccelerometer accelerometer, s32 component, float scale, float bias,
                                      keCompare compare, float threshold);

  // The walk over a mapping document shared with the controller system: the first Controller
  // element, and the first entry of a block (null when the block's first child node is not
  // an element); further entries are the entry's next sibling elements.
  static kXmlElement* getFirstBlockElement(kXmlDocument& document);
  static kXmlElement* getFirstEntryElement(kXmlElement* block);

  s32 getPort() const { return m_port; }
  s32 getBlockCount() const { return m_blocks.getCount(); }
  const kControllerMap* getBlock(s32 index) const { return index >= 0 && index < m_blocks.getCount() ? m_blocks[index] : nullptr; }
  const kControllerMap* getSelectedBlock() const { return m_pSelected; }

 private:
  // Why the last input expression was refused; nothing when memory ran out.
  enum keRefusal : s32 { eRefusedNothing, eRefusedUnknownInput, eRefusedDevice, eRefusedUnreadable };

  kInputController* getPlatformController() const;
  // The device bits of an element's devices value. Into problem (when given), what the reader
  // says of it: the first word that names no device, or the whole value when reading stopped
  // before its end; empty when every word is a device name.
  static u32 readDevices(kXmlElement* element, kString* problem);
  // Says "ERROR: The file <file> <what> (line <n>)" of the element, while a file is named.
  void report(const kXmlElement& element, const kString& what);
  // Says why an entry's input was refused; a device the block lacks goes unsaid when the
  // block's devices value was itself at fault (it was said).
  void reportRefusedEntry(const kXmlElement& entry, const char* action, const char* input, bool devicesKnown);
  // The named action of the block in use, or null.
  const aResettableInputAction* findSelectedAction(const kToken& name) const;
  // Wraps a new leaf in the scale-and-bias node, the always-active wrapper when asked for,
  // and the comparison.
  aInputAction* finishChain(aInputAction* leaf, bool holdForComparison, float scale, float bias, keCompare compare,
                            float threshold);

  s32 m_port;
  ktArray<kControllerMap*> m_blocks;
  kControllerMap* m_pSelected;
  u32 m_missingDevices;
  keRefusal m_refusal = eRefusedNothing;
  kToken m_refusedName;
  const char* m_pReportFile = nullptr;
  s32 m_reportCount = 0;
};
