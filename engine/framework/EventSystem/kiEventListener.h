#pragma once
// The interface of level-event listeners: told when an instance of an event they listen to
// starts or ends.
#include "engine/core/Foundation/kToken.h"
#include "engine/framework/MessageSystem/kMessageVariant.h"
#include "platform/types.h"

class kiEventListener {
 public:
  enum keEventStatusChangeType : s32 {
    eEventStatusStart = 0,
    eEventStatusEnd = 1,
  };

  // The event's name, the instigator's id, the kind of change, the number of instances
  // running after the change and the instance's arguments.
  virtual void onEventStatusChange(const kToken& name, s32 instigatorId, keEventStatusChangeType change,
                                   s32 runningCount, const kMessageVariantArray& args) = 0;

 protected:
  ~kiEventListener() = default;
};
