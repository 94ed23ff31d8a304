#pragma once

// What a screen reader is told of a combo box. On Linux Qt names a combo box by its value alone, so "Edit Level" was
// read as "Near": here a combo box is named by the name given to it, else by the label it is the buddy of, and its
// value stays its current text.

namespace vortel {

// Registers that reading for every combo box of the program (once; later calls do nothing). Needs the application.
void AccessibleComboBoxesInstall();

}  // namespace vortel
