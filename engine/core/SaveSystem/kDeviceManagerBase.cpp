#include "engine/core/SaveSystem/kDeviceManagerBase.h"

namespace {
// Polls that keep showing a success code after the one that found the operation done.
constexpr u32 kSuccessPolls = 120;
// The message and failure codes 0x2 to 0x200, after which selectOk deselects the device.
constexpr u32 kDeselectingResults = 0x3FE;
constexpr u32 kUnset = 0xFFFFFFFFu;
}  // namespace

kDeviceManagerBase::kDeviceManagerBase() : m_gameConstant(0) { reset(); }

kDeviceManagerBase::~kDeviceManagerBase() = default;

bool kDeviceManagerBase::initialise(const kToken& productName, u32 gameConstant, const kToken& third) {
  m_productName = productName;
  m_gameConstant = gameConstant;
  m_third = third;
  return initialise();
}

void kDeviceManagerBase::reset() {
  m_spaceRequired = kToken();
  m_saveSession = false;
  m_saveSize = 0;
  m_saveSlot = -1;
  m_sessionOwner = -1;
  m_selectedDevice = -1;
  m_prompt = 0;
  m_pendingResult = 0;
  m_operation = 0;
  m_successPollCount = 0;
  m_sessionEnded = true;
  m_requestedOperation = eRequestNone;
  m_operationSlot = 0;
  m_data = nullptr;
  m_dataSize = 0;
}

void kDeviceManagerBase::startLoadSession(u32 owner) {
  reset();
  m_saveSession = false;
  m_sessionOwner = static_cast<s32>(owner);
  m_sessionEnded = false;
  onStartLoadSession();
}

void kDeviceManagerBase::startSaveSession(u32 saveSize, u32 slot, u32 owner) {
  reset();
  m_saveSession = true;
  m_saveSize = saveSize;
  m_saveSlot = static_cast<s32>(slot);
  m_sessionOwner = static_cast<s32>(owner);
  m_sessionEnded = false;
}

void kDeviceManagerBase::endSession() {
  m_sessionEnded = true;
  onEndSession();
}

void kDeviceManagerBase::getDeviceList(ktArray<kToken>& names) {
  const u32 count = getConnectedDeviceCount();
  for (u32 i = 0; i < count; ++i)
    if (kABCSaveDevice* device = getConnectedDevice(i)) names.add(device->getFriendlyName());
}

s32 kDeviceManagerBase::selectDevice(u32 index) {
  kABCSaveDevice* device = index < getConnectedDeviceCount() ? getConnectedDevice(index) : nullptr;
  m_selectedDevice = device ? static_cast<s32>(device->getSerialNumber()) : -1;
  return m_selectedDevice;
}

kABCSaveDevice* kDeviceManagerBase::findSelectedDevice() {
  const u32 count = getConnectedDeviceCount();
  for (u32 i = 0; i < count; ++i) {
    kABCSaveDevice* device = getConnectedDevice(i);
    if (device && static_cast<s32>(device->getSerialNumber()) == m_selectedDevice) return device;
  }
  return nullptr;
}

// The forwarding queries need a selected device; without one they answer as for a device
// that holds nothing.
bool kDeviceManagerBase::slotExists(u32 slot) {
  kABCSaveDevice* device = findSelectedDevice();
  return device && device->slotExists(slot);
}

u32 kDeviceManagerBase::isSpaceAvailable(u32 a, u32 b) {
  kABCSaveDevice* device = findSelectedDevice();
  return device ? device->isSpaceAvailable(a, b) : 1;
}

bool kDeviceManagerBase::getSlotDescription(u32 slot, kString& description) {
  kABCSaveDevice* device = findSelectedDevice();
  return device && device->readDescription(slot, description);
}

void kDeviceManagerBase::requestSave(const kString& description, const u8* data) {
  m_operationSlot = static_cast<u32>(m_saveSlot);
  m_description = description;
  m_data = const_cast<u8*>(data);
  m_dataSize = m_saveSize;
  m_pendingResult = 0;
  m_operation = 0;
  kABCSaveDevice* device = findSelectedDevice();
  if (device && device->slotExists(m_operationSlot)) {
    m_prompt = eSessionAskOverwrite;
  } else {
    m_prompt = 0;
    m_requestedOperation = eRequestSave;
  }
}

void kDeviceManagerBase::requestLoad(u32 slot, u8* buffer, u32 size) {
  m_operationSlot = slot;
  m_data = buffer;
  m_dataSize = size;
  m_pendingResult = 0;
  m_operation = 0;
  m_prompt = 0;
  m_requestedOperation = eRequestLoad;
}

void kDeviceManagerBase::selectYesNo(bool yes) {
  const u32 question = m_prompt;
  m_prompt = 0;
  switch (question) {
    case eSessionAskFormat:
      if (yes) m_prompt = eSessionAskFormatAgain;
      else m_selectedDevice = -1;
      break;
    case eSessionAskFormatAgain:
      if (yes) m_requestedOperation = eRequestFormat;
      break;
    case eSessionAskOverwrite:
      if (yes) m_requestedOperation = eRequestSave;
      break;
    case eSessionAskDeleteUnreadable:
      if (yes) m_prompt = eSessionAskDeleteAgain;
      else m_selectedDevice = -1;
      break;
    case eSessionAskDeleteAgain:
      if (yes) m_requestedOperation = eRequestDelete;
      break;
    default:
      break;
  }
  m_pendingResult = 0;
  m_operation = 0;
}

void kDeviceManagerBase::selectOk() {
  if (m_pendingResult & kDeselectingResults) m_selectedDevice = -1;
  m_pendingResult = 0;
  m_operation = 0;
  m_prompt = 0;
}

u32 kDeviceManagerBase::failureCode(u32 code, const kABCSaveDevice* device) {
  const s32 error = device ? device->getLastError() : 0;
  switch (error) {
    case 2: return code | eSessionError2;
    case 3: return code | eSessionError3;
    case 4: return code | eSessionError4;
    default: return code | eSessionErrorOther;
  }
}

u32 kDeviceManagerBase::store(u32 code) {
  m_pendingResult = code;
  m_operation = 0;
  m_prompt = 0;
  return code;
}

u32 kDeviceManagerBase::stepOperation(kABCSaveDevice& device) {
  u32 failure = 0, success = 0;
  s32 request = eRequestNone;
  switch (m_operation) {
    case eSessionFormatting: failure = eSessionFormatFailed; success = eSessionFormatSucceeded; request = eRequestFormat; break;
    case eSessionSaving: failure = eSessionSaveFailed; success = eSessionSaveSucceeded; request = eRequestSave; break;
    case eSessionLoading: failure = eSessionLoadFailed; success = eSessionLoadSucceeded; request = eRequestLoad; break;
    case eSessionDeleting: failure = eSessionDeleteFailed; success = eSessionDeleteSucceeded; request = eRequestDelete; break;
    default: return 0;
  }
  const u32 running = m_operation;
  if (m_requestedOperation == request) {
    bool started = false;
    keSaveFileError error = eSaveFileErrorNone;
    switch (request) {
      case eRequestFormat: started = device.format(); break;
      case eRequestSave: started = device.writeSlot(m_operationSlot, m_description, m_data, m_dataSize); break;
      case eRequestLoad: started = device.readSlot(m_operationSlot, m_data, m_dataSize, &error); break;
      case eRequestDelete: started = device.deleteSlot(m_operationSlot); break;
      default: break;
    }
    if (!started) {
      if (request == eRequestLoad && error == eSaveFileErrorUnreadable && device.supportsDelete()) {
        m_prompt = eSessionAskDeleteUnreadable;
        m_operation = 0;
        m_pendingResult = 0;
      } else {
        m_pendingResult = failureCode(failure, &device);
        m_operation = 0;
      }
    }
    if (request != eRequestLoad) m_prompt = 0;
    m_requestedOperation = eRequestNone;
    m_description.empty();
    return running;
  }
  if (!device.isLastComplete()) return running;
  if (device.getLastError() == 0) {
    m_operation = success;
    m_successPollCount = 0;
    return success;
  }
  m_pendingResult = failureCode(failure, &device);
  m_operation = 0;
  m_prompt = 0;
  return m_pendingResult;
}

u32 kDeviceManagerBase::getSessionState() {
  if (m_sessionEnded) return eSessionOver;
  if (getSupportedDeviceCount() == 0) return eSessionCannotSave;
  if (m_pendingResult != 0) return m_pendingResult;

  switch (m_operation) {
    case eSessionFormatSucceeded:
    case eSessionSaveSucceeded:
    case eSessionLoadSucceeded:
    case eSessionDeleteSucceeded:
      if (++m_successPollCount <= kSuccessPolls) return m_operation;
      if (m_operation == eSessionSaveSucceeded || m_operation == eSessionLoadSucceeded) {
        m_sessionEnded = true;
        return eSessionOver;
      }
      m_pendingResult = 0;
      m_operation = 0;
      m_prompt = 0;
      m_successPollCount = 0;
      break;
    default:
      break;
  }

  kABCSaveDevice* device = findSelectedDevice();
  if (!device) {
    if (m_selectedDevice == -1) {
      m_deviceName = kToken();
      m_spaceRequired = kToken();
      m_operation = 0;
      m_prompt = 0;
      if (getConnectedDeviceCount() == 1 && getSupportedDeviceCount() == 1) {
        kABCSaveDevice* only = getConnectedDevice(0);
        if (only) {
          m_selectedDevice = static_cast<s32>(only->getSerialNumber());
          return eSessionInitialising;
        }
      }
      return eSessionChooseDevice;
    }
    u32 result = eSessionRemoved;
    if (m_operation == eSessionFormatting || m_requestedOperation == eRequestFormat) result = eSessionErrorOther | eSessionFormatFailed;
    else if (m_operation == eSessionSaving || m_requestedOperation == eRequestSave) result = eSessionErrorOther | eSessionSaveFailed;
    else if (m_operation == eSessionLoading || m_requestedOperation == eRequestLoad) result = eSessionErrorOther | eSessionLoadFailed;
    else if (m_operation == eSessionDeleting || m_requestedOperation == eRequestDelete) result = eSessionErrorOther | eSessionDeleteFailed;
    if (result != eSessionRemoved) {
      m_requestedOperation = eRequestNone;
      m_description.empty();
    }
    return store(result);
  }

  m_deviceName = device->getFriendlyName();
  m_spaceRequired = device->getMemoryRequired();

  if (m_operation == eSessionFormatting || m_operation == eSessionSaving || m_operation == eSessionLoading ||
      m_operation == eSessionDeleting)
    return stepOperation(*device);

  const u32 slot = m_saveSlot < 0 ? kUnset : static_cast<u32>(m_saveSlot);
  const u32 owner = m_sessionOwner < 0 ? kUnset : static_cast<u32>(m_sessionOwner);
  const s32 readiness = device->init(m_saveSession ? m_saveSize : 0, slot, owner);
  switch (readiness) {
    case eSaveDeviceInitialising: return eSessionInitialising;
    case eSaveDeviceCorrupt: return store(eSessionCorrupt);
    case eSaveDeviceRemoved: return store(eSessionRemoved);
    case eSaveDeviceInvalid: return store(eSessionInvalid);
    case eSaveDeviceNoFiles: return store(eSessionNoFiles);
    case eSaveDeviceNoSpace:
      m_spaceRequired = device->getMemoryRequired();
      return store(eSessionNoSpace);
    default:
      break;
  }
  if (m_prompt != 0) return m_prompt;
  u32 start = 0;
  switch (m_requestedOperation) {
    case eRequestSave: start = eSessionSaving; break;
    case eRequestLoad: start = eSessionLoading; break;
    case eRequestFormat: start = eSessionFormatting; break;
    case eRequestDelete: start = eSessionDeleting; break;
    default: break;
  }
  if (start != 0) {
    m_operation = start;
    m_pendingResult = 0;
    m_prompt = 0;
    return start;
  }
  if (readiness == eSaveDeviceUnformatted) {
    if (m_saveSession && device->supportsFormat()) {
      m_prompt = eSessionAskFormat;
      return m_prompt;
    }
    return store(eSessionUnformatted);
  }
  return m_operation != 0 ? m_operation : eSessionChooseSlot;
}
