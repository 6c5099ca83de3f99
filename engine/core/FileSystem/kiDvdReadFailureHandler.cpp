#include "engine/core/FileSystem/kiDvdReadFailureHandler.h"

kiDvdReadFailureHandler* kiDvdReadFailureHandler::s_pHandler = nullptr;

void kiDvdReadFailureHandler::setHandler(kiDvdReadFailureHandler* handler) { s_pHandler = handler; }

kiDvdReadFailureHandler* kiDvdReadFailureHandler::getHandler() { return s_pHandler; }

void kiDvdReadFailureHandler::report() {
  if (s_pHandler) s_pHandler->dvdReadFailure();
}
