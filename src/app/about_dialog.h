#pragma once

// The version dialog: the program's picture, name, subtitle, version and a link to the program's README.

#include <QDialog>
#include <QImage>
#include <QStringList>

class QLabel;

namespace vortel {

// The folders the README is looked for in, in this order: the program's own folder (a README shipped beside it), the
// folder above it (a build folder inside a source tree that was moved as a whole; an installed bin/ folder) and the
// source folder the program was built from. Absolute, without repeats.
QStringList ReadmeFolders();
// The first README.md that is a file in those folders; empty when there is none.
QString ReadmeFind(const QStringList& folders);
// The messages of the link: no program of the system opens the README, or it is in none of the folders.
QString ReadmeNotShownText(const QString& readme);
QString ReadmeNotFoundText(const QStringList& folders);

// The program's 64 x 64 picture: the lathed vase of the splash picture.
QImage AboutPicture();

class TAboutDlg : public QDialog {
public:
    explicit TAboutDlg(QWidget* parent = nullptr);

    QLabel* Image1 = nullptr;  // the picture
    QLabel* Label5 = nullptr;  // the link
    QLabel* Label6 = nullptr;  // the version

    // Where the link looks for the README (ReadmeFolders(); tests put their own).
    QStringList Folders = ReadmeFolders();

    // Opens the README with the system's viewer, found afresh in Folders. Where no program shows it, a message says
    // which file it is (when the system's opener ends having found none, after the click); where it is in none of the
    // folders, a message names the places it was looked for.
    void Label5Click();

private:
    // The link's target and tooltip: the README as found now.
    void LinkSet(const QString& readme);
};

}  // namespace vortel
