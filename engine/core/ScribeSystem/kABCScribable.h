#pragma once
// The interface of persistent objects: objects saved as owned objects or asking for a call
// once the whole archive is loaded. Every persistent hierarchy also declares, in this order,
// typeinfo(), del(), getScribeName(), scribecall_transcribe(kScribe&),
// scribecall_onPostLoad(kScribe&) and its destructor, a static instantiate(kABCHeap&)
// registered in its factory, and a non-virtual transcribe(kScribe&, s32 revision).
class kScribe;

class kABCScribable {
 public:
  virtual ~kABCScribable() {}
  virtual void scribecall_onPostLoad(kScribe& scribe) = 0;
};
