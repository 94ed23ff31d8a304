#pragma once

// The version dialog: the program's picture, name, subtitle, version and a link to read about sculpted prims.

#include <QDialog>
#include <QImage>

class QLabel;

namespace vortel {

// The web page the link opens.
extern const QString kAboutLink;

// The program's 64 x 64 picture: the lathed vase of the splash picture.
QImage AboutPicture();

class TAboutDlg : public QDialog {
public:
    explicit TAboutDlg(QWidget* parent = nullptr);

    QLabel* Image1 = nullptr;  // the picture
    QLabel* Label5 = nullptr;  // the link
    QLabel* Label6 = nullptr;  // the version

    // Opens the link's page (http and https only).
    void Label5Click();
};

}  // namespace vortel
