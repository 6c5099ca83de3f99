#pragma once
// The base of every game screen and HUD. It owns one GUI presentation, which a concrete
// screen builds in code in createPresentation, and adds what every screen needs on top of
// it: loading and activation, menu input turned into GUI events on each tick, listeners
// through which the game hears the events the screen fires back, and translated text.
//
// An owner constructs the screen, sets its controller filter and registers its listeners,
// calls createPresentation once and then loadPresentation, waits for isPresentationLoaded,
// activates it and fires its set-up events; from then on it ticks and renders it each frame.
// Events fired before activate are lost.
//
// Listeners cannot be removed: an owner registers itself and embeds (or outlives) the
// screen, so neither is left pointing at the other.
#include "engine/core/CameraSystem/kCameraParams.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/GuiSystem/kGuiPresentation.h"
#include "engine/core/StandardLibrary/ktArrayMap.h"
#include "platform/types.h"

class kGuiEvent;
class kiGuiEventListener;

class aBasePresentation {
 public:
  // Fired by an owner to hide the pointer cursor; the next cursor event shows it again.
  static const kToken cHideCursorEvent;  // "hideCursorEvent"
  // What getTranslationText answers for an id without a line.
  static const kToken cUndefinedLineText;  // "UNDEFINED_LINE_ID"
  // Seconds from a stick push to its first repeat and between repeats: the single-precision
  // 0.3 widened, as the repeat times are kept in double.
  static constexpr double cRepeatInterval = static_cast<double>(0.3f);

  // The screen's name and default camera; the default light is a default kLightDesc.
  aBasePresentation(const kToken& name, const kCameraParams& camera, bool handleInput);
  // HUD components destroy their screens through this base.
  virtual ~aBasePresentation();
  aBasePresentation(const aBasePresentation&) = delete;
  aBasePresentation& operator=(const aBasePresentation&) = delete;

  // Builds the screen's slides and objects. Called once by the owner, whose result it ignores.
  virtual bool createPresentation() = 0;

  void loadPresentation();
  // Releases the assets; the screen is no longer active afterwards.
  void unloadPresentation();
  bool isPresentationLoaded() const;
  // Returns every slide to its initial state and switches the first slide on.
  void activate();
  bool isActive() const;
  const kToken& getName() const { return m_presentation.getName(); }

  // Maps menu input (unless input handling is off or cheat entry is held), then ticks the
  // GUI presentation with the frame time.
  void tick(float timeStep);
  void render();
  // Tells the trace, if any, then hands the event to the GUI presentation.
  void fireEvent(const kGuiEvent& event);
  // A development trace of every event fired into a screen (null for none); the program
  // that sets it prints what it hears.
  typedef void (*tFireEventTrace)(const aBasePresentation& screen, const kGuiEvent& event, void* context);
  static void setFireEventTrace(tFireEventTrace trace, void* context) {
    s_fireEventTrace = trace;
    s_fireEventTraceContext = context;
  }
  // A development trace of every event a screen's listeners hear, told just before them (null
  // for none); set before the listeners register, since it is registered ahead of them.
  typedef void (*tHeardEventTrace)(const aBasePresentation& screen, const kGuiEvent& event, void* context);
  static void setHeardEventTrace(tHeardEventTrace trace, void* context) {
    s_heardEventTrace = trace;
    s_heardEventTraceContext = context;
  }
  // At most once per event name; listeners hear an event after the screen's own objects,
  // in registration order, and only while the screen is active.
  void registerEventListener(const kToken& event, kiGuiEventListener* listener);

  void setHandleInput(bool handle) { m_handleInput = handle; }
  bool isHandlingInput() const { return m_handleInput; }
  // -1 listens to every controller; otherwise an index into the controller system's list of
  // active controllers (not a port). An index past the list listens to every controller.
  void setControllerFilter(s32 filter) { m_controllerFilter = filter; }

  // The id's line in the current language, or cUndefinedLineText.
  kToken getTranslationText(const kToken& id) const;

  // The pointer cursor: called by a screen as the last step of its createPresentation, so
  // that the cursor's slide draws over the screen's own. The cursor shows from the first
  // cursor event on, until an owner fires cHideCursorEvent.
  bool createCursorSlide();

  // Menu input mapping, once per tick: fires at most one event, testing up, down, left,
  // right, accept, start and back in that order. Accept presses the focused control; with a
  // cursor, the cursor picks at the pointer first and the focus it gives settles before the
  // press, so that a click that comes with the pointer onto a control is not lost.
  void handleInput();
  // Whether a move in the direction of this pad and stick input fires this tick. With a
  // controller selected by the filter a held stick repeats every cRepeatInterval seconds
  // of real time; otherwise, and for the pad, only a press counts.
  bool directionPressed(const kToken& pad, const kToken& stick);
  // Whether the button was pressed this tick on the filtered controller (all without one).
  bool buttonTriggered(const kToken& button) const;
  // Moves the cursor halfway to the pointer of the filtered controller (onto it with `jump`)
  // and fires "cursor" there, which also picks: focus follows the pointer where it moves
  // (onto no control, none keeps it), stays where the d-pad put it while the pointer rests,
  // and nothing is picked while the pointer is off the screen. Nothing without one connected
  // controller to follow; returns whether it fired.
  bool updateCursor(bool jump = false);

 protected:
  kGuiPresentation& getPresentation() { return m_presentation; }
  const kGuiPresentation& getPresentation() const { return m_presentation; }

  kGuiPresentation m_presentation;
  // The smoothed pointer position, X right and Y up, each -1 to 1.
  float m_cursorX = 0.0f;
  float m_cursorY = 0.0f;
  // Per direction (keyed by its pad input), the real time in seconds after which a held
  // stick may repeat. Entries are made on first use and kept.
  ktArrayMap<kToken, double> m_repeatTimes;
  s32 m_controllerFilter = -1;
  bool m_handleInput;
  bool m_cursorPresent = false;
  // The pointer as the last cursor event read it (none read yet: the first counts as resting).
  float m_pointerX = 0.0f;
  float m_pointerY = 0.0f;
  bool m_pointerOnScreen = false;
  bool m_pointerRead = false;

 private:
  bool isCheatEntryHeld() const;

  static inline tFireEventTrace s_fireEventTrace = nullptr;
  static inline void* s_fireEventTraceContext = nullptr;
  static inline tHeardEventTrace s_heardEventTrace = nullptr;
  static inline void* s_heardEventTraceContext = nullptr;

  // The heard-event trace's listener, first on the list of every event listened to.
  class HeardTraceListener : public kiGuiEventListener {
   public:
    explicit HeardTraceListener(const aBasePresentation& screen) : m_screen(screen) {}
    void onEvent(const kGuiEvent& event) override {
      if (s_heardEventTrace != nullptr) s_heardEventTrace(m_screen, event, s_heardEventTraceContext);
    }

   private:
    const aBasePresentation& m_screen;
  };
  HeardTraceListener m_heardTrace{*this};
};
