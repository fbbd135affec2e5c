#pragma once

#include <string>

#include "engine/kernel/cSingleton.h"

namespace Engine
{

// Translates the texts that widgets and the game show, through the table of "sys/strings.xml".
//
// In dump mode every text without a translation is shown with the prefix "!!!!!!!" and collected;
// the collection is written at destruction as a translation table ("strdubp.xml" in the user
// folder) for translators to fill in.
class iStringManager : public cSingleton<iStringManager>
{
public:
    // Writes the dump file when dump mode is on.
    virtual ~iStringManager() = default;

    // The text to show for text: its translation, or the text itself (marked in dump mode); the
    // empty text is returned as given. The reference may be to a process-wide string that the next
    // call for an untranslated text overwrites, so copy it before calling again.
    virtual const std::wstring& translate(const std::wstring& text) = 0;

    virtual bool isDumpEnabled() const = 0;
    // Takes effect for the following translations and decides whether the dump is written.
    virtual void setDumpEnabled(bool enabled) = 0;
};

} // namespace Engine
