// The routing of SDL's events to the forms: keys, text and clicks to the form that takes input,
// window events to their form, the rest to the game controllers.
#include <SDL.h>

#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

#include "ActnList.h"
#include "Classes.h"
#include "Forms.h"
#include "SysUtils.h"
#include "FormNative.h"
#include "detail/GameControllers.h"
#include "detail/KeyMap.h"

namespace {

// The form an event is for: by its window, or, for an event without one (synthesized
// input), the form that takes input now.
TDXForm* FormOfWindow(const std::vector<TDXForm*>& Forms, std::uint32_t WindowID, TDXForm* Fallback) {
  if (WindowID == 0) return Fallback;
  for (TDXForm* Form : Forms) {
    if (Form->Native() != nullptr && Form->Native()->Window != nullptr && Form->Native()->WindowID == WindowID) {
      return Form;
    }
  }
  return nullptr;
}

TShiftState MouseShiftState(std::uint8_t Pressed) {
  TShiftState Shift = detail::ShiftStateFromSdl(static_cast<std::uint16_t>(SDL_GetModState()));
  std::uint32_t Buttons = SDL_GetMouseState(nullptr, nullptr) | SDL_BUTTON(Pressed);
  if (Buttons & SDL_BUTTON_LMASK) Shift |= ssLeft;
  if (Buttons & SDL_BUTTON_RMASK) Shift |= ssRight;
  if (Buttons & SDL_BUTTON_MMASK) Shift |= ssMiddle;
  return Shift;
}

}  // namespace

bool TApplication::FocusGainWaiting() const {
  SDL_Event Waiting[32];
  const int Count = SDL_PeepEvents(Waiting, 32, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
  for (int I = 0; I < Count; ++I) {
    if (Waiting[I].window.event == SDL_WINDOWEVENT_FOCUS_GAINED &&
        FormOfWindow(FForms, Waiting[I].window.windowID, nullptr) != nullptr)
      return true;
  }
  return false;
}

bool TApplication::DispatchOneEvent() {
  SDL_Event Event;
  // SDL ends each poll cycle at a marker of its own, queued when events are gathered. An event
  // pushed from another thread just after the gathering queues behind the marker: the first
  // poll then reports nothing although the wait saw the event. One more poll takes it.
  if (SDL_PollEvent(&Event) == 0 &&
      (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_FALSE || SDL_PollEvent(&Event) == 0)) {
    return false;
  }
  TDXForm* const Modal = ModalForm();
  TDXForm* const InputForm = Modal != nullptr ? Modal : MainForm;
  // While a modal form is open every other form is disabled: SDL still delivers its keys
  // and clicks, and they are dropped here.
  auto TakesInput = [Modal](const TDXForm* Form) { return Form != nullptr && (Modal == nullptr || Form == Modal); };
  try {
    switch (Event.type) {
      case SDL_KEYDOWN: {
        TDXForm* Form = FormOfWindow(FForms, Event.key.windowID, InputForm);
        if (!TakesInput(Form)) break;
        const SDL_Keysym& Sym = Event.key.keysym;
        std::uint16_t Key = detail::VirtualKeyFromSdl(Sym.sym, Sym.scancode, Sym.mod);
        const TShiftState Shift = detail::ShiftStateFromSdl(Sym.mod);
        // The main window's shortcuts see the key first, and only while no modal form is open.
        if (Form == MainForm && Modal == nullptr && Form->ActionList != nullptr &&
            Form->ActionList->IsShortCut(Key, Shift)) {
          break;
        }
        if (Form->OnKeyDown) Form->OnKeyDown(Form, Key, Shift);
        break;
      }
      case SDL_TEXTINPUT: {
        TDXForm* Form = FormOfWindow(FForms, Event.text.windowID, InputForm);
        if (TakesInput(Form) && Form->OnTextInput) Form->OnTextInput(Event.text.text);
        break;
      }
      case SDL_TEXTEDITING: {
        TDXForm* Form = FormOfWindow(FForms, Event.edit.windowID, InputForm);
        if (TakesInput(Form) && Form->OnTextEditing) {
          Form->OnTextEditing(Event.edit.text, Event.edit.start, Event.edit.length);
        }
        break;
      }
      case SDL_TEXTEDITING_EXT: {
        // A composition too long for the event's own buffer, in text that SDL allocated: freed
        // here, whoever takes it and whatever happens.
        const std::unique_ptr<char, decltype(&SDL_free)> Text(Event.editExt.text, SDL_free);
        TDXForm* Form = FormOfWindow(FForms, Event.editExt.windowID, InputForm);
        if (TakesInput(Form) && Form->OnTextEditing) {
          Form->OnTextEditing(Text ? Text.get() : "", Event.editExt.start, Event.editExt.length);
        }
        break;
      }
      case SDL_MOUSEBUTTONDOWN: {
        TDXForm* Form = FormOfWindow(FForms, Event.button.windowID, InputForm);
        if (!TakesInput(Form) || Form->DrawControl == nullptr) break;
        TMouseButton Button = TMouseButton::mbLeft;
        if (Event.button.button == SDL_BUTTON_RIGHT) {
          Button = TMouseButton::mbRight;
        } else if (Event.button.button == SDL_BUTTON_MIDDLE) {
          Button = TMouseButton::mbMiddle;
        } else if (Event.button.button != SDL_BUTTON_LEFT) {
          break;  // the side buttons have no place among the three the game knows
        }
        Form->DrawControl->MousePressed(Button, MouseShiftState(Event.button.button), Event.button.x, Event.button.y);
        break;
      }
      case SDL_WINDOWEVENT: {
        TDXForm* Form = FormOfWindow(FForms, Event.window.windowID, nullptr);
        if (Form == nullptr) break;
        switch (Event.window.event) {
          case SDL_WINDOWEVENT_SHOWN: detail::UpdateMinimumSize(*Form); break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            detail::UpdateMinimumSize(*Form);
            if (Form->DrawControl != nullptr) Form->DrawControl->ClientResized();
            break;
          case SDL_WINDOWEVENT_EXPOSED:
            if (Form->DrawControl != nullptr) Form->DrawControl->Paint();
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            FFocusedForm = Form;
            SetActive(true);
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            if (FFocusedForm == Form) FFocusedForm = nullptr;
            // The focus moving to another window of the program (a dialog opening or closing)
            // comes as a loss followed at once by a gain: the program keeps the focus.
            if (FFocusedForm == nullptr && !FocusGainWaiting()) SetActive(false);
            break;
          case SDL_WINDOWEVENT_CLOSE:
            // A disabled window's close box does nothing, as for a key or a click.
            if (TakesInput(Form)) Form->Close();
            break;
          default: break;
        }
        break;
      }
      case SDL_QUIT:
        // SIGINT, SIGTERM or a logout: the main window closes as its close box closes it, so
        // everything is saved.
        if (MainForm != nullptr && !FTerminated) {
          FQuitBySystem = true;
          MainForm->Close();
        }
        break;
      default: FControllers->HandleEvent(Event, FClock->NowMs()); break;
    }
  } catch (const std::exception& E) {
    ShowException(E);
  } catch (...) {
    ShowException(Exception("Unknown error in an event handler"));
  }
  return true;
}
