#pragma once
// The face through which the disc readers of the file system report a drive problem met
// while waiting for a read. The error system, which lives above the file system, registers
// itself here; with no handler registered a report does nothing and the reader polls again.

class kiDvdReadFailureHandler {
 public:
  virtual ~kiDvdReadFailureHandler() = default;

  // Called on every poll that sees a drive problem; may hold the caller until the drive
  // recovers (the error system draws its message screens from inside this call).
  virtual void dvdReadFailure() = 0;

  // One handler at a time; null removes it. Registering replaces the previous handler.
  static void setHandler(kiDvdReadFailureHandler* handler);
  static kiDvdReadFailureHandler* getHandler();

  // Hands a drive problem to the registered handler, if any.
  static void report();

 private:
  static kiDvdReadFailureHandler* s_pHandler;
};
