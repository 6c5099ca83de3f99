#pragma once
// Told when controllers, or parts of them, come and go. flags name what appeared or went
// (eControllerFlagRemote, eControllerFlagNunchuk, ...).
#include "platform/types.h"

class kABCInputConnectReceiver {
 public:
  virtual ~kABCInputConnectReceiver() = default;
  virtual void onConnect(s32 port, s32 flags) = 0;
  virtual void onDisconnect(s32 port, s32 flags) = 0;
};
