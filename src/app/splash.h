#pragma once

// The splash window shown while the program starts: a borderless 512 x 256 window centred on the screen with a
// picture the program draws itself. It has no behaviour of its own.

#include <QFont>
#include <QImage>
#include <QRectF>
#include <QWidget>

class QLabel;

namespace vortel {

// The splash picture, 512 x 256.
QImage SplashPicture();

// The program's name on the splash picture: its font and the box it is drawn in, which holds it whole.
inline const QString kSplashTitle = QStringLiteral("VORTEL4");
struct TSplashTitle {
    QFont Font;
    QRectF Box;
};
TSplashTitle SplashTitle();

class TSplashFrm : public QWidget {
public:
    TSplashFrm();
    // Shows the window and draws it on the screen at once, so that it shows its picture while the program pauses.
    void ShowPainted();

private:
    QLabel* Image1;
};

}  // namespace vortel
