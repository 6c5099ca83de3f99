#pragma once
// The save system's polled state machine over the platform's save devices. The game starts
// a load or save session, then polls getSessionState() once a frame and answers the one
// code it returns: prompts with selectYesNo, messages and failures with selectOk, the slot
// choice with requestSave or requestLoad.
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/SaveSystem/kABCSaveDevice.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "platform/types.h"

// Session codes. A failure of formatting, saving, loading or deleting comes with exactly
// one error-kind bit in the top nibble.
enum : u32 {
  eSessionCannotSave = 0x1,
  eSessionNoSpace = 0x2,
  eSessionNoFiles = 0x4,
  eSessionCorrupt = 0x8,
  eSessionUnformatted = 0x10,
  eSessionRemoved = 0x20,
  eSessionInvalid = 0x40,
  eSessionFormatFailed = 0x80,
  eSessionSaveFailed = 0x100,
  eSessionLoadFailed = 0x200,
  eSessionDeleteFailed = 0x400,
  eSessionAskFormat = 0x800,
  eSessionAskFormatAgain = 0x1000,
  eSessionAskOverwrite = 0x2000,
  eSessionAskDeleteUnreadable = 0x4000,
  eSessionAskDeleteAgain = 0x8000,
  eSessionChooseDevice = 0x10000,
  eSessionChooseSlot = 0x20000,
  eSessionInitialising = 0x40000,
  eSessionFormatting = 0x80000,
  eSessionSaving = 0x100000,
  eSessionLoading = 0x200000,
  eSessionDeleting = 0x400000,
  eSessionFormatSucceeded = 0x800000,
  eSessionSaveSucceeded = 0x1000000,
  eSessionLoadSucceeded = 0x2000000,
  eSessionDeleteSucceeded = 0x4000000,
  eSessionOver = 0x8000000,
  eSessionErrorOther = 0x10000000,
  eSessionError2 = 0x20000000,
  eSessionError3 = 0x40000000,
  eSessionError4 = 0x80000000,
};

class kDeviceManagerBase : public kObject {
 public:
  kDeviceManagerBase();
  virtual ~kDeviceManagerBase();

  virtual s32 getPlatform() const = 0;
  virtual void update(float timeStep) = 0;
  virtual bool supportsUsers() const { return false; }
  virtual bool requestUsersSignedIn(u32, bool) { return true; }
  virtual bool isUserSignedIn(u32, bool) const { return true; }
  virtual bool isSignInUIShowing() const { return false; }
  virtual u32 getSupportedDeviceCount() const = 0;
  virtual u32 getConnectedDeviceCount() const = 0;
  virtual kABCSaveDevice* getConnectedDevice(u32 index) = 0;
  virtual void doLotCheckClearFileThanks(u32) {}
  virtual bool initialise() = 0;
  virtual void onStartLoadSession() {}
  virtual void onEndSession() {}

  // Stores the product name, the game constant and the third token, then initialise().
  bool initialise(const kToken& productName, u32 gameConstant, const kToken& third);
  void reset();

  void startLoadSession(u32 owner);
  void startSaveSession(u32 saveSize, u32 slot, u32 owner);
  void endSession();
  u32 getSessionState();

  void getDeviceList(ktArray<kToken>& names);
  // Selects the connected device at index; its serial number, -1 when there is none.
  s32 selectDevice(u32 index);
  bool slotExists(u32 slot);
  u32 isSpaceAvailable(u32 a, u32 b);
  bool getSlotDescription(u32 slot, kString& description);
  // The data must stay valid until the save has completed.
  void requestSave(const kString& description, const u8* data);
  void requestLoad(u32 slot, u8* buffer, u32 size);
  void selectYesNo(bool yes);
  void selectOk();

  const kToken& getSpaceRequired() const { return m_spaceRequired; }
  const kToken& getDeviceName() const { return m_deviceName; }
  const kToken& getProductName() const { return m_productName; }

 private:
  enum { eRequestNone = 0, eRequestSave = 1, eRequestLoad = 2, eRequestFormat = 3, eRequestDelete = 4 };

  kABCSaveDevice* findSelectedDevice();
  // The failure code with its error-kind bit from the device's last error.
  static u32 failureCode(u32 code, const kABCSaveDevice* device);
  // The pending result becomes the code; operation and prompt are cleared.
  u32 store(u32 code);
  // Steps a running format, save, load or delete.
  u32 stepOperation(kABCSaveDevice& device);

  kToken m_productName;
  u32 m_gameConstant;
  kToken m_third;
  kToken m_spaceRequired;
  u32 m_saveSize;
  s32 m_saveSlot;
  s32 m_sessionOwner;
  s32 m_selectedDevice;
  u32 m_prompt;
  u32 m_pendingResult;
  u32 m_operation;
  u32 m_successPollCount;
  kToken m_deviceName;
  s32 m_requestedOperation;
  u32 m_operationSlot;
  kString m_description;
  u8* m_data;
  u32 m_dataSize;
  bool m_saveSession;
  bool m_sessionEnded;
};
