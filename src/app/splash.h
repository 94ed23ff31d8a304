#pragma once

// The splash window shown while the program starts: a borderless 512 x 256 window centred on the screen with a
// picture the program draws itself. It has no behaviour of its own.

#include <QImage>
#include <QWidget>

class QLabel;

namespace vortel {

// The splash picture, 512 x 256.
QImage SplashPicture();

class TSplashFrm : public QWidget {
public:
    TSplashFrm();
    // Shows the window and draws it on the screen at once, so that it shows its picture while the program pauses.
    void ShowPainted();

private:
    QLabel* Image1;
};

}  // namespace vortel
