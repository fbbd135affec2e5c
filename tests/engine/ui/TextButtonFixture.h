#pragma once

// Text buttons and the widgets made of them (list boxes, yes/no dialogs): the button fixture (scripted
// mouse and keys, recorded sounds) with the fonts and the translation table of the text fixture.

#include "tests/engine/ui/ButtonFixture.h"
#include "tests/engine/ui/TextFixture.h"

namespace uitest
{

using TextButtonTest = TextTestOn<ButtonTest>;

} // namespace uitest
