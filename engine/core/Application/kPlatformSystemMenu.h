#pragma once
// The platform's home-button menu behind kSystemMenu. This base is a menu that never
// opens: the console version, which drives the home-button menu library, derives from it.

class kPlatformSystemMenu {
 public:
  virtual ~kPlatformSystemMenu() = default;
  virtual bool initialise() { return true; }
  // True asks the program to quit.
  virtual bool tick() { return false; }
  virtual void render() {}
  virtual void onApplicationExit() {}
  virtual bool isInSystemMenu() const { return false; }
  virtual void setSystemMenuEnabled(bool) {}
  virtual void enableDisabledIcon(bool) {}
};
