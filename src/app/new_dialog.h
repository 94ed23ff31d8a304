#pragma once

// The New dialog: the size of a new sculpt of the current type. The size boxes keep a sculpt map within the budget of
// 1024 cells a picture: the box that drives (the width while the sculpt map is split into rows, DividedHorizontal,
// else the height) refills the other with the sizes that fit, as the setting MeshSizeType says.

#include <QDialog>

class QComboBox;

namespace vortel {

class TNewDlg : public QDialog {
public:
    explicit TNewDlg(QWidget* parent = nullptr);

    // Shows type PType and, where the boxes offer them, PWidth x PHeight cells; true on OK, with the choice in SType,
    // SWidth and SHeight (point counts: cells + 1).
    bool Execute(int PType, int PWidth, int PHeight);

    int SType = 0;
    int SWidth = 0;
    int SHeight = 0;

    QComboBox* ComboBox1 = nullptr;  // sculpt type, shown only
    QComboBox* ComboBox2 = nullptr;  // width in cells
    QComboBox* ComboBox3 = nullptr;  // height in cells
    QComboBox* ComboBox4 = nullptr;  // size mode, shown only

private:
    void ComboBox2Change();  // the width rule
    void ComboBox3Change();  // the height rule
    void ComboBox4Change();  // the mode
    // The driven box refilled for the driving box's size; nothing when the driving box holds no size.
    void SizeRule(QComboBox* driving, QComboBox* driven);
    void EnableBoxes();
    int mode_ = 0;  // the size mode in use: 0 one picture, 1 one or several pictures
};

}  // namespace vortel
