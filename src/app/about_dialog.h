#pragma once

// The version dialog: the program's picture, name, subtitle, version and a link to the program's README.

#include <QDialog>
#include <QImage>

class QLabel;

namespace vortel {

// The link's target: the README of the source folder the program was built from, as a file link.
extern const QString kAboutLink;

// The program's 64 x 64 picture: the lathed vase of the splash picture.
QImage AboutPicture();

class TAboutDlg : public QDialog {
public:
    explicit TAboutDlg(QWidget* parent = nullptr);

    QLabel* Image1 = nullptr;  // the picture
    QLabel* Label5 = nullptr;  // the link
    QLabel* Label6 = nullptr;  // the version

    // Opens the README with the system's viewer; nothing happens when it is no longer there.
    void Label5Click();
};

}  // namespace vortel
