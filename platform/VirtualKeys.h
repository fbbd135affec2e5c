#pragma once

namespace platform
{

// The engine's virtual-key codes (the classic desktop numbering the game's data uses).
namespace vk
{
constexpr int Back = 0x08, Tab = 0x09, Return = 0x0D, Shift = 0x10, Control = 0x11, Menu = 0x12,
              Pause = 0x13, Capital = 0x14, Escape = 0x1B, Space = 0x20, Prior = 0x21, Next = 0x22,
              End = 0x23, Home = 0x24, Left = 0x25, Up = 0x26, Right = 0x27, Down = 0x28, Snapshot = 0x2C,
              Insert = 0x2D, Delete = 0x2E, Numpad0 = 0x60, Multiply = 0x6A, Add = 0x6B, Subtract = 0x6D,
              Decimal = 0x6E, Divide = 0x6F, F1 = 0x70, NumLock = 0x90, Scroll = 0x91, OemSemicolon = 0xBA,
              OemPlus = 0xBB, OemComma = 0xBC, OemMinus = 0xBD, OemPeriod = 0xBE, OemSlash = 0xBF,
              OemTilde = 0xC0, OemOpenBracket = 0xDB, OemBackslash = 0xDC, OemCloseBracket = 0xDD,
              OemQuote = 0xDE;
} // namespace vk

// The virtual-key code of an SDL key code; 0 for keys the engine has no code for.
int virtualKeyFromSdl(int sdl_keycode);

// The control character a key-down types (backspace 8, tab 9, return 13, escape 27), or 0.
char16_t controlCharFromVirtualKey(int virtual_key);

} // namespace platform
