#pragma once

// The plane question of the flips and mirrors: "Mirror", a line of text and three picture buttons, one per plane
// (0 the XY plane, 1 the YZ plane, 2 the ZX plane). The focused button is the default; Escape or closing the dialog
// chooses no plane.

#include <QDialog>

#include "engine/flips.h"

class QLabel;
class QPushButton;

namespace vortel {

class TMirrorDlg : public QDialog {
public:
    explicit TMirrorDlg(QWidget* owner);

    // Shows the dialog modally with the caption msg and button m (0, 1 or 2; any other value focuses none) focused
    // and default. Returns the tag of the pressed button, or -1 when the dialog was closed without one.
    int Execute(const QString& msg, int m);

    int Select_Tag = -1;  // the chosen button's tag, -1 when none
    QLabel* Label1 = nullptr;
    QPushButton* Buttons[3] = {nullptr, nullptr, nullptr};

private:
    void Button1Click(int tag);
};

// The engine's plane question answered by a fresh mirror dialog owned by the given window.
class TMirrorQuestion : public MirrorPlaneChooser {
public:
    explicit TMirrorQuestion(QWidget* owner) : owner_(owner) {}
    int Execute(const QString& caption, int focused) override;

private:
    QWidget* owner_;
};

}  // namespace vortel
