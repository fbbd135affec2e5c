#pragma once

namespace platform::input
{

// The engine's key code of an SDL scan code: the set-1 scan code of the key, extended keys (the
// right Ctrl and Alt, the arrows and the block above them, keypad Enter and /, the system and media
// keys) as 0x80 + their code. 0 for keys the engine has no code for.
int keyCodeFromSdlScancode(int sdl_scancode);

} // namespace platform::input
