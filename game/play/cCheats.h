#pragma once

#include <string>

#include "engine/kernel/cSingleton.h"

// Watches the characters the player types and tells whether the last ones spell a code word. It keeps
// the last 20 characters typed. Nothing in the game makes one yet: a caller that wants to react to
// typed words makes it and asks after each keystroke.
class cCheats : public Engine::cSingleton<cCheats>
{
public:
    static constexpr std::size_t kBufferLength = 20;

    // Listens to the typed characters. Throws "Object already exist." while another one lives.
    cCheats();
    // Stops listening (other listeners keep theirs) and forgets what was typed.
    virtual ~cCheats();

    // Appends the character, keeping the last 20.
    static void onChar(int character);
    // Whether the typed characters end with the word (compared in lower case, so only a lower-case word
    // can match); a match empties the buffer.
    bool checkWord(const std::wstring& word);

    static const std::wstring& getTyped();

private:
    static void charHandler(int character, void* owner);
};
