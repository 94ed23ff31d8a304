#pragma once

// What a screen reader is told of the program, its combo boxes and menu items, over Qt's own accessibility.
//
// A combo box: on Linux Qt names a combo box by its entry alone and tells its label only through a relation, and the
// entry reaches the accessibility bus in no other way ("Edit Level" was read as "Near", or the other way round). Here
// a combo box is named by the name given to it, else by the label it is the buddy of (that label also stays its
// labelled-by relation); its entry is its text (the bus's text interface), its value, and the selected item of the
// list that drops down. A box the window hides has no list under it, and the items of its list, however reached, read
// as hidden and disabled and offer nothing (Qt read them as showing and toggled them).
//
// A menu item: Qt offers every item of a menu to a screen reader, those the window hides too, and presses them when
// asked. Here an item the user cannot reach (hidden itself, or under a hidden menu title) reads as hidden and
// disabled, shows no submenu, offers nothing to press and does nothing when pressed. An item the user can reach offers
// its action and its keys whether enabled or not, as Qt's does; a disabled one does nothing when pressed. The actions'
// shortcuts, which the window itself holds, are not concerned.
//
// The program: Qt offers every window it has made, a dialog between its uses too, with all its controls; here only
// the windows that show are offered.
//
// Other controls: Qt offers a hidden button to a screen reader and presses it when asked; a control the window hides
// is therefore disabled too (SetShown).

class QWidget;

namespace vortel {

// Registers those readings for the program and each of its combo boxes and menu items (once; later calls do nothing).
// Needs the application.
void AccessibleInterfacesInstall();

// Shows the control, or hides and disables it: what the window does not show, a screen reader neither offers nor
// presses.
void SetShown(QWidget& control, bool shown);

}  // namespace vortel
