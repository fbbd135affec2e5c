/*
 * Translates SDL key codes into the engine's virtual-key codes, and a few of those into the
 * control characters they type. SdlWindow runs a key-down through both in turn, and in both
 * functions 0 means that there is nothing to report.
 */
#include "platform/VirtualKeys.h"

#include <SDL.h>

namespace platform
{

int virtualKeyFromSdl(int key)
{
    // SDL's letter codes are lowercase ASCII while the result is uppercase: SDLK_c gives 'A' + 2 =
    // 'C'.
    if (key >= SDLK_a && key <= SDLK_z)
        return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9)
        return '0' + (key - SDLK_0);
    // Both numberings run without gaps here, so F5 becomes 0x70 + 4 = 0x74.
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return vk::F1 + (key - SDLK_F1);
    // SDL numbers keypad 1 to 9 in a row and puts 0 after 9, so keypad 0 has its own case below.
    // Keypad 5 gives 0x60 + 1 + 4 = 0x65.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9)
        return vk::Numpad0 + 1 + (key - SDLK_KP_1);
    switch (key)
    {
    case SDLK_BACKSPACE: return vk::Back;
    case SDLK_TAB: return vk::Tab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return vk::Return;
    // Left and right modifiers share one code, so callers cannot tell the sides apart.
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return vk::Shift;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return vk::Control;
    case SDLK_LALT:
    case SDLK_RALT: return vk::Menu;
    case SDLK_PAUSE: return vk::Pause;
    case SDLK_CAPSLOCK: return vk::Capital;
    case SDLK_ESCAPE: return vk::Escape;
    case SDLK_SPACE: return vk::Space;
    case SDLK_PAGEUP: return vk::Prior;
    case SDLK_PAGEDOWN: return vk::Next;
    case SDLK_END: return vk::End;
    case SDLK_HOME: return vk::Home;
    case SDLK_LEFT: return vk::Left;
    case SDLK_UP: return vk::Up;
    case SDLK_RIGHT: return vk::Right;
    case SDLK_DOWN: return vk::Down;
    case SDLK_PRINTSCREEN: return vk::Snapshot;
    case SDLK_INSERT: return vk::Insert;
    case SDLK_DELETE: return vk::Delete;
    case SDLK_KP_0: return vk::Numpad0;
    case SDLK_KP_MULTIPLY: return vk::Multiply;
    case SDLK_KP_PLUS: return vk::Add;
    case SDLK_KP_MINUS: return vk::Subtract;
    case SDLK_KP_PERIOD: return vk::Decimal;
    case SDLK_KP_DIVIDE: return vk::Divide;
    case SDLK_NUMLOCKCLEAR: return vk::NumLock;
    case SDLK_SCROLLLOCK: return vk::Scroll;
    case SDLK_SEMICOLON: return vk::OemSemicolon;
    case SDLK_EQUALS: return vk::OemPlus;
    case SDLK_COMMA: return vk::OemComma;
    case SDLK_MINUS: return vk::OemMinus;
    case SDLK_PERIOD: return vk::OemPeriod;
    case SDLK_SLASH: return vk::OemSlash;
    case SDLK_BACKQUOTE: return vk::OemTilde;
    case SDLK_LEFTBRACKET: return vk::OemOpenBracket;
    case SDLK_BACKSLASH: return vk::OemBackslash;
    case SDLK_RIGHTBRACKET: return vk::OemCloseBracket;
    case SDLK_QUOTE: return vk::OemQuote;
    // SdlWindow queues no message for a key that ends here.
    default: return 0;
    }
}

char16_t controlCharFromVirtualKey(int virtual_key)
{
    switch (virtual_key)
    {
    case vk::Back: return 8;
    case vk::Tab: return 9;
    case vk::Return: return 13;
    case vk::Escape: return 27;
    default: return 0;
    }
}

} // namespace platform
