#pragma once

// The program's own input values: the keys the panes know by name, the mouse buttons and the modifier keys. The
// shell translates the window system's events into them (app/pane_widget.h), so the engine never meets them.

#include <cstdint>

namespace vortel {

// Logical keys. A key the panes do not know arrives as kKeyOther; kKeyNone is no key at all.
enum TKey : int {
    kKeyNone = 0,
    kKeyLeft,
    kKeyRight,
    kKeyUp,
    kKeyDown,
    kKeyPlus,   // '+' of the keypad (and of keyboards that have it unshifted)
    kKeyEqual,  // '=', which carries '+' on the main keyboard
    kKeyMinus,
    kKeySpace,
    kKeyOther,
};

// Modifier keys held. Command is the platform's command modifier (Ctrl here, Command on a Mac); Option is Alt.
enum TModifiers : uint8_t {
    kNoModifier = 0,
    kShiftModifier = 1,
    kAltModifier = 2,
    kCommandModifier = 4,
};
constexpr TModifiers operator|(TModifiers a, TModifiers b) { return TModifiers(uint8_t(a) | uint8_t(b)); }
constexpr bool HasModifier(TModifiers set, TModifiers m) { return (uint8_t(set) & uint8_t(m)) != 0; }

// Mouse buttons: one button, or the set held.
enum TMouseButtons : uint8_t {
    kNoButton = 0,
    kLeftButton = 1,
    kRightButton = 2,
    kMiddleButton = 4,
};
constexpr TMouseButtons operator|(TMouseButtons a, TMouseButtons b) {
    return TMouseButtons(uint8_t(a) | uint8_t(b));
}
constexpr bool HasButton(TMouseButtons set, TMouseButtons b) { return (uint8_t(set) & uint8_t(b)) != 0; }

}  // namespace vortel
