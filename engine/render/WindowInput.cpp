// The window's SDL events in the engine's terms: Input's mouse, keys, typed text and touches (screen pixels, origin at
// the bottom-left), and Application.Quit when the window is closed.
#include <SDL2/SDL.h>

#include <optional>

#include "engine/input/Clipboard.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/platform/Application.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/GraphicsDevice.h"

namespace velmar {

namespace {

std::optional<KeyCode> KeyOf(SDL_Keycode k) {
  // Below 128 the SDL codes are the ASCII characters, as the engine's key codes are.
  if (k > 0 && k < 128) {
    if (k >= 'A' && k <= 'Z') k += 'a' - 'A';
    return static_cast<KeyCode>(k);
  }
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int32_t>(KeyCode::F1) + (k - SDLK_F1));
  if (k >= SDLK_KP_1 && k <= SDLK_KP_9) {
    return static_cast<KeyCode>(static_cast<int32_t>(KeyCode::Keypad0) + 1 + (k - SDLK_KP_1));
  }
  switch (k) {
    case SDLK_KP_0:
      return KeyCode::Keypad0;
    case SDLK_KP_ENTER:
      return KeyCode::KeypadEnter;
    case SDLK_UP:
      return KeyCode::UpArrow;
    case SDLK_DOWN:
      return KeyCode::DownArrow;
    case SDLK_LEFT:
      return KeyCode::LeftArrow;
    case SDLK_RIGHT:
      return KeyCode::RightArrow;
    case SDLK_INSERT:
      return KeyCode::Insert;
    case SDLK_HOME:
      return KeyCode::Home;
    case SDLK_END:
      return KeyCode::End;
    case SDLK_PAGEUP:
      return KeyCode::PageUp;
    case SDLK_PAGEDOWN:
      return KeyCode::PageDown;
    case SDLK_LSHIFT:
      return KeyCode::LeftShift;
    case SDLK_RSHIFT:
      return KeyCode::RightShift;
    case SDLK_LCTRL:
      return KeyCode::LeftControl;
    case SDLK_RCTRL:
      return KeyCode::RightControl;
    case SDLK_LALT:
      return KeyCode::LeftAlt;
    case SDLK_RALT:
      return KeyCode::RightAlt;
    case SDLK_MENU:
      return KeyCode::Menu;
    case SDLK_PAUSE:
      return KeyCode::Pause;
    case SDLK_AC_BACK:
      return KeyCode::Escape;  // a phone's back button
    default:
      return std::nullopt;
  }
}

Vector2 FromWindow(int x, int y) {
  // Window pixels run top-down; the screen's y runs up.
  return {static_cast<float>(x), static_cast<float>(Screen::height() - 1 - y)};
}

void Feed(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEMOTION:
      Input::QueueMouseMove(FromWindow(e.motion.x, e.motion.y));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // SDL numbers buttons left 1, middle 2, right 3; the engine left 0, right 1, middle 2.
      const int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
      Input::QueueMouseMove(FromWindow(e.button.x, e.button.y));
      Input::QueueMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN);
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (e.key.repeat) break;
      if (auto k = KeyOf(e.key.keysym.sym)) Input::QueueKey(*k, e.type == SDL_KEYDOWN);
      break;
    case SDL_TEXTINPUT:
      // What the keyboard layout and input method typed, beside the key events (input fields take this).
      Input::QueueText(e.text.text);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const Vector2 at{e.tfinger.x * static_cast<float>(Screen::width()),
                       (1.0f - e.tfinger.y) * static_cast<float>(Screen::height())};
      const TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                               : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                        : TouchPhase::Moved;
      Input::QueueTouch(static_cast<int32_t>(e.tfinger.fingerId & 0x7fffffff), phase, at);
      break;
    }
    default:
      break;
  }
}

}  // namespace

void FrameRenderer::PollWindow() {
  if (!GraphicsDevice::windowed()) return;
  // Text events come only while text input is on; desktop SDL starts with it on, some builds do not.
  if (!SDL_IsTextInputActive()) SDL_StartTextInput();
  static bool systemClipboard = false;
  if (!systemClipboard) {
    // Copy and paste in the window reach the desktop's clipboard.
    systemClipboard = true;
    Clipboard::SetBackend(
        [] {
          char* t = SDL_GetClipboardText();
          std::string out = t ? t : "";
          SDL_free(t);
          return out;
        },
        [](const std::string& text) { SDL_SetClipboardText(text.c_str()); });
  }
  const bool open = GraphicsDevice::PumpEvents([](const void* e) { Feed(*static_cast<const SDL_Event*>(e)); });
  if (!open && !Application::isQuitting()) Application::Quit(0);
}

}  // namespace velmar
