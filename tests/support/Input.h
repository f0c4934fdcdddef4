// Driving toolkit controls as the user does: real mouse and key events sent through Qt's
// event system to the control's widget (or its editor), so that the toolkit's own handling
// (press and release, focus, masks, limits, Enter) runs as it does for a person.
#pragma once

#include <Qt>

#include <string>

#include "platform/toolkit/WindowMessage.h"

namespace platform {
class CControlUI;
}

namespace olvex::test {

// Presses and releases the left button in the middle of the control. True when the control
// could take the click: present, shown with all its parents, and enabled. A missing or hidden
// control gets nothing; a disabled one gets the events (and ignores them).
bool Click(platform::CControlUI* control);

// Replaces the text of an edit (Edit or RichEdit) as typed: selects everything, then one key
// event per character (an empty text: the Delete key). True on the same terms as Click.
bool Type(platform::CControlUI* control, const std::u16string& text);

// Types `text` at the caret, one key event per character, as Type does but keeping what the
// edit holds. True on the same terms as Click.
bool TypeMore(platform::CControlUI* control, const std::u16string& text);

// One key press and release (Return, Escape, Tab...) to the control's editor, or to the control.
bool PressKey(platform::CControlUI* control, Qt::Key key);

// Presses and releases the left button in the middle of the push button labelled `text` inside
// `window` (a registered component's window, such as the meeting SDK stand-in's, brings plain
// buttons of its own). True when such a button is shown and enabled.
bool ClickButtonIn(platform::HWND window, const std::u16string& text);

// Closes a top-level window as its title bar's close button does: the close request the window
// manager sends, which the window may refuse. True when the window was there to ask.
bool CloseAsTheUserDoes(platform::HWND window);

}  // namespace olvex::test
