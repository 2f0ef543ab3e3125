// The application object with its message loop, and the form base class: one
// top-level window of the system.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ActnList.h"
#include "Classes.h"
#include "Clock.h"
#include "Controller.h"

class TDXForm;
class TTimer;
namespace detail {
class TGameControllers;
}

using TIdleEvent = std::function<void(TObject* Sender, bool& Done)>;
using TKeyEvent = std::function<void(TObject* Sender, std::uint16_t& Key, TShiftState Shift)>;

// The message loop. It waits until the next event or the next timer deadline,
// so the process sleeps when nothing is due. When the queue is empty it calls the
// idle handler with Done = true; Done = false makes it look at the queue again at
// once. An exception escaping any handler is shown in the error box and the loop
// goes on.
class TApplication : public TObject {
 public:
  // Starts the video subsystem; throws Exception with a clear message when there is
  // no display to open windows on.
  TApplication();
  ~TApplication() override;
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  TIdleEvent OnIdle;
  TDXForm* MainForm = nullptr;
  std::string Title = "Brikkon";
  // What the process is to return when it ends: set to non-zero by whatever fails on the way
  // out (settings that could not be saved), so a failure is not reported as success.
  int ExitCode = 0;

  // The clock the loop and its timers read; the application does not own a replacement.
  TClock& Clock() const { return *FClock; }
  void SetClock(TClock& Clock) { FClock = &Clock; }

  // Runs the loop until Terminate.
  void Run();
  void Terminate() { FTerminated = true; }
  bool Terminated() const { return FTerminated; }

  // One pass of the loop: a message if one is waiting, otherwise idle processing and,
  // when the idle handler leaves Done true, a wait for the next message.
  void HandleMessage();
  // Handles one waiting message: an event of the system or a due timer tick (timers
  // come after every other message). False when nothing was waiting.
  bool ProcessMessage();
  // Handles every waiting message, without idle processing.
  void ProcessMessages();
  // Calls the idle handler once and returns Done.
  bool Idle();
  // Sleeps until a message arrives or the next timer is due (returns at once on a manual clock).
  void WaitMessage();
  // As WaitMessage, but no later than the clock's Limit (0: no limit).
  void WaitMessageUntil(std::uint64_t Limit);
  // Lets about Ms milliseconds pass while the program is busy (waiting for the settings file):
  // with the main window up, the loop goes on meanwhile with every window disabled, so ticks
  // and frames go on and keys and clicks are dropped; otherwise a plain sleep.
  void WaitBusy(unsigned Ms);
  // Has Call run on the main thread as a message of its own, ahead of the system's events;
  // a loop asleep in WaitMessage wakes for it. Safe from any thread. Calls still waiting
  // when the application goes are dropped.
  static void Post(std::function<void()> Call);
  // Has Call run once, on the main thread, the next time the idle handler leaves Done true:
  // the frame is on screen and the loop is about to sleep. For start-up work that the
  // window and its first frame need not wait for (opening the sound device).
  void WhenIdle(std::function<void()> Call) { FWhenIdle.push_back(std::move(Call)); }

  // The error box for an exception that escaped a handler: the message on standard error,
  // then in the program's own error box (a modal window with its nested loop). Raised while a
  // form is being built, the box comes up once the loop runs. After the loop has ended the box
  // still waits for the player, unless a signal or a logout ended it.
  void ShowException(const std::exception& E);
  void ShowErrorBox(const std::string& Message);
  // Replaces the error box (tests record the messages instead).
  std::function<void(const std::string& Message)> OnShowException;
  // How an error box is shown: the program's own dialog, joined at start-up (the dialogs are
  // built on the loop, not the loop on them). Without one the message is on standard error only.
  std::function<void(const std::string& Caption, const std::string& Message)> ErrorBox;

  // Timers and forms register themselves.
  void AddTimer(TTimer* Timer);
  void RemoveTimer(TTimer* Timer);
  void AddForm(TDXForm* Form);
  void RemoveForm(TDXForm* Form);
  // The modal form, if any: while one is open, key and mouse input for every other
  // form is dropped and action shortcuts do nothing.
  TDXForm* ModalForm() const { return FModalForms.empty() ? nullptr : FModalForms.back(); }
  void PushModal(TDXForm* Form) { FModalForms.push_back(Form); }
  void PopModal() {
    if (!FModalForms.empty()) FModalForms.pop_back();
  }
  // The game controllers, set up the first time the loop goes to sleep (so they never
  // delay the first frame); read by the loop itself while one is connected.
  detail::TGameControllers& Controllers() const { return *FControllers; }

  // Creates a form owned by the application (destroyed by its destructor, in reverse
  // order of creation, unless deleted before): the first form created becomes the main
  // form; a visible form is shown. When showing fails the form is destroyed and the
  // exception passes on.
  template <typename TForm>
  TForm* CreateForm() {
    ++FBuildingForms;
    std::unique_ptr<TForm> Form;
    try {
      Form.reset(new TForm());
    } catch (...) {
      --FBuildingForms;
      throw;
    }
    --FBuildingForms;
    if (MainForm == nullptr) MainForm = Form.get();
    try {
      Form->AfterConstruction();
    } catch (...) {
      if (MainForm == Form.get()) MainForm = nullptr;
      throw;
    }
    FOwnedForms.push_back(Form.get());
    return Form.release();
  }

 private:
  bool RunPosted();
  // Runs each call; what one of them throws goes to the error box, and the rest still run.
  void RunCalls(const std::vector<std::function<void()>>& Calls, const char* UnknownError);
  bool DispatchOneEvent();
  // Tells every form when the program gains or loses the focus as a whole.
  void SetActive(bool Value);
  // A gain of the focus by a window of the program waits in the queue.
  bool FocusGainWaiting() const;
  bool DeliverDueTimer();
  bool UpdateControllers();
  bool DeliverControllerButton(TControllerButton Button);
  TSystemClock FSystemClock;
  TClock* FClock = &FSystemClock;
  bool FTerminated = false;
  bool FQuitBySystem = false;  // the loop was ended by a signal or a logout, not by the player
  int FBuildingForms = 0;
  bool FErrorBoxOpen = false;
  std::vector<std::function<void()>> FWhenIdle;
  std::vector<TTimer*> FTimers;
  std::vector<TDXForm*> FForms;
  std::vector<TDXForm*> FModalForms;
  std::vector<TDXForm*> FOwnedForms;
  TDXForm* FFocusedForm = nullptr;  // the form whose window has the input focus, if any
  bool FActive = false;             // a window of the program has the input focus
  std::unique_ptr<detail::TGameControllers> FControllers;
};

// The one application object of the process.
extern TApplication* Application;

enum class TBorderStyle { bsNone, bsSizeable, bsDialog };

// How a modal form ended: still open, confirmed, or cancelled (its close box included).
using TModalResult = int;
inline constexpr TModalResult mrNone = 0;
inline constexpr TModalResult mrOk = 1;
inline constexpr TModalResult mrCancel = 2;

struct TFormNative;

// The control that fills a form's client area (the drawing component): the form and the loop
// tell it what happens to the window.
class TClientControl {
 public:
  virtual ~TClientControl() = default;
  // The form is shown for the first time.
  virtual void FormShown() = 0;
  // The system asks for a repaint.
  virtual void Paint() = 0;
  // The client area changed size, or the window's surface was invalidated.
  virtual void ClientResized() = 0;
  // A mouse press, in window coordinates.
  virtual void MousePressed(TMouseButton Button, TShiftState Shift, int WindowX, int WindowY) = 0;
};  // the system window behind a form (platform only)

// A top-level window with a taskbar button of its own. The system window is
// created when first needed (shown, or its drawing component initialised).
class TDXForm : public TObject {
 public:
  TDXForm();
  ~TDXForm() override;
  TDXForm(const TDXForm&) = delete;
  TDXForm& operator=(const TDXForm&) = delete;

  // Settings, as the form resource gives them. Left/Top/Width/Height are the outer
  // frame; the client area is what the drawing component fills.
  std::string Caption;
  int Left = 0;
  int Top = 0;
  int ClientWidth = 0;
  int ClientHeight = 0;
  int MinWidth = 0;  // outer size limits
  int MinHeight = 0;
  TColor Color = clBtnFace;
  bool Visible = false;
  bool Position_ScreenCenter = false;
  // Pixels of an RGBA icon (width × height × 4 bytes); empty for none.
  std::vector<std::uint8_t> IconRgba;
  int IconSize = 0;

  TBorderStyle BorderStyle() const { return FBorderStyle; }
  // Setting the value it already has does nothing.
  void SetBorderStyle(TBorderStyle Value);

  TKeyEvent OnKeyDown;
  // A game controller's press while this form takes input (see Controller.h).
  TControllerEvent OnControllerButton;
  // Text typed (UTF-8), for forms that take text.
  std::function<void(const std::string& Text)> OnTextInput;
  // Text an input method is composing (UTF-8; empty when composing ends) with the start and
  // length, in characters, of SDL's editing event (detail/Composition.h reads them).
  std::function<void(const std::string& Text, int Start, int Length)> OnTextEditing;
  TActionList* ActionList = nullptr;      // offered every key-down first
  TClientControl* DrawControl = nullptr;  // the control that fills the client area

  // Called by TApplication::CreateForm after the constructor: shows a visible form.
  void AfterConstruction();
  void Show();
  // Closes the form (OnClose first): closing the main form ends the application's loop;
  // closing the modal form sets ModalResult to mrCancel unless it is set already, which
  // ends the modal loop.
  void Close();
  std::function<void()> OnClose;
  TModalResult ModalResult = mrNone;
  bool Focused() const;
  // Told whenever the program gains or loses the input focus: whether a window of its own has it.
  // The focus moving between the program's windows (to a dialog and back) tells nothing.
  void AddFocusListener(std::function<void(bool Focused)> Listener) { FFocusListeners.push_back(std::move(Listener)); }
  void NotifyFocus(bool Focused) {
    for (auto& Listener : FFocusListeners) Listener(Focused);
  }
  bool Showing() const { return FShowing; }

  // The client size as the system has it now.
  int CurrentClientWidth() const;
  int CurrentClientHeight() const;

  TFormNative* Native() const { return FNative.get(); }
  // Creates the hidden system window when it does not exist yet.
  void HandleNeeded();

 private:
  friend struct TFormNative;
  std::unique_ptr<TFormNative> FNative;
  TBorderStyle FBorderStyle = TBorderStyle::bsSizeable;
  bool FShowing = false;
  std::vector<std::function<void(bool)>> FFocusListeners;
};
