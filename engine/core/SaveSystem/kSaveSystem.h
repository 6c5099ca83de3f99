#pragma once
// The save system: a temporal system that owns the platform's device manager and forwards
// every operation to it. The game drives saving, loading and deleting through sessions
// polled once a frame (see kDeviceManagerBase).
#include "engine/core/Foundation/kABCTemporalSystem.h"
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/SaveSystem/kDeviceManagerBase.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktSingleton.h"

class kSaveSystem : public kABCTemporalSystem {
 public:
  // Destroys any device manager that still exists and creates the platform's.
  kSaveSystem();
  ~kSaveSystem() override;

  // Product name (written into the save banner), a constant that identifies the game's
  // saves, and a third token kept for other platforms. False fails start-up.
  bool initialise(const kToken& productName, u32 gameConstant, const kToken& third);
  bool tick(float timeStep) override;

  // Virtual so that the game's save screens can be driven by a scripted double in tests.
  virtual void startLoadSession(u32 owner);
  virtual void startSaveSession(u32 saveSize, u32 slot, u32 owner);
  virtual void endSession();
  virtual u32 getSessionState();
  virtual void getDeviceList(ktArray<kToken>& names) const;
  virtual s32 selectDevice(u32 index);
  virtual bool slotExists(u32 slot) const;
  virtual u32 isSpaceAvailable(u32 a, u32 b) const;
  virtual bool getSlotDescription(u32 slot, kString& description) const;
  virtual void requestSave(const kString& description, const u8* data);
  virtual void requestLoad(u32 slot, u8* buffer, u32 size);
  virtual void selectYesNo(bool yes);
  virtual void selectOk();
  virtual bool isUserSignedIn(u32 user, bool online) const;
  virtual void doLotCheckClearFileThanks(u32 slot);
  virtual const kToken& getSpaceRequired() const;
  virtual const kToken& getDeviceName() const;

  // A save the player asked for whose record is not on the flash memory yet: powering off
  // waits a little for it (kErrorSystemWii). The save screens hold it from the player's yes
  // until the record is written or the save is given up.
  static void setSaveInHand(bool inHand);
  static bool isSaveInHand();
  // Set while powering off waits for the save in hand: the save screens then answer for the
  // player the questions that the player's yes to saving has already answered, since nobody is
  // left to answer them.
  static void setPowerOffWaiting(bool waiting);
  static bool isPowerOffWaiting();

 private:
  static kDeviceManagerBase* manager() { return ktSingleton<kDeviceManagerBase>::get(); }
};
